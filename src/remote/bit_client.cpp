/*
 * Builds the upload body and the client's URLs from the fields an adapter fills in. getData joins
 * prefixData, a part header naming the file, the raw file bytes and postfixData. origin and
 * originWithCredentials are the bases that getUrl and the web-URL methods extend.
 */
#include "remote/bit_client.h"

namespace pelloran {

QString multipartBoundary() {
    return QString(kMultipartBoundary);
}

QByteArray BitClient::getData() {
    // The header starts with the boundary itself: the "--" of its delimiter line ends prefixData.
    const QString header =
        multipartBoundary() + QStringLiteral("\r\nContent-Disposition: form-data; name=\"") +
        name_ + QStringLiteral("\"; filename=\"") + filename_ +
        QStringLiteral("\"\r\nContent-Type: ") + fileContentType_ + QStringLiteral("\r\n\r\n");
    QByteArray body = prefixData_.toUtf8();
    body += header.toUtf8();
    body += file_;
    body += postfixData_.toUtf8();
    return body;
}

QString BitClient::origin() const {
    return QStringLiteral("http://") + address_ + QLatin1Char(':') + port_;
}

QString BitClient::originWithCredentials() const {
    if (username_.isEmpty()) {
        return origin();
    }
    return QStringLiteral("http://") + username_ + QLatin1Char(':') + password_ + QLatin1Char('@') +
           address_ + QLatin1Char(':') + port_;
}

QString BitClient::getUrl() const {
    return origin() + QLatin1Char('/');
}

QString BitClient::webPath() const {
    return QStringLiteral("/");
}

QString BitClient::getWebUrl() const {
    return (usesHttpAuthentication() ? originWithCredentials() : origin()) + webPath();
}

QString BitClient::webUrlWithoutCredentials() const {
    return origin() + webPath();
}

void BitClient::setSessionId(const NetContext&) {}

void BitClient::noteHandshakeStatus(int status) {
    constexpr int kUnauthorized = 401;
    // Any status but 401 resets the verdict to NotChecked, even after an earlier Refused; a 200
    // gives NotChecked.
    handshakeSignIn_ = status == kUnauthorized ? SignInState::Refused : SignInState::NotChecked;
}

}  // namespace pelloran
