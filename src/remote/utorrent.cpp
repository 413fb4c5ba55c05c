/*
 * Builds the uTorrent adapter's upload. setSessionId fetches the token page and keeps what the
 * token pattern captures, getUrl puts that token into the add-file address, and getData wraps the
 * torrent in a multipart body under the field name torrent_file, so the handshake has to come
 * before the address is built.
 */
#include "remote/utorrent.h"

#include "net/http_request.h"

#include <QUrl>

namespace pelloran {

QByteArray Utorrent::getData() {
    setName(QStringLiteral("torrent_file"));
    setFileContentType(QStringLiteral("application/x-bittorrent"));
    setPrefixData(QStringLiteral("--"));
    // Only the closing boundary follows the file: unlike Transmission's body, no form field
    // carries the session, since the token travels in the address.
    setPostfixData(QStringLiteral("\r\n--") + multipartBoundary() + QStringLiteral("--\r\n"));
    return BitClient::getData();
}

QString Utorrent::getUrl() const {
    // Escaped, so that whatever the token page held stays the token's value: it can't add
    // actions ("&action=remove") or cut the add-file action off ("#").
    return origin() + QStringLiteral("/gui/?token=") +
           QString::fromLatin1(QUrl::toPercentEncoding(sessionId().value_or(QString()))) +
           QStringLiteral("&action=add-file");
}

QString Utorrent::webPath() const {
    return QStringLiteral("/gui/");
}

void Utorrent::setSessionId(const NetContext& net) {
    HttpRequestRegEx request(origin() + QStringLiteral("/gui/token.html"), QString(kTokenPattern),
                             net);
    request.setExtraHeaders({
        {QStringLiteral("X-Requested-With"), QStringLiteral("XMLHttpRequest")},
        {QStringLiteral("X-Request"), QStringLiteral("JSON")},
    });
    request.setUsername(username());
    request.setPassword(password());
    request.setTimeout(kRemoteTimeoutSeconds);
    request.request();
    noteHandshakeStatus(request.statusCode());
    // A request that got no answer clears the token; when the page did answer, whatever the
    // pattern captured becomes the id, so a failed match leaves none rather than an old one.
    setSessionIdValue(request.urlResponse() ? request.result() : std::nullopt);
}

}  // namespace pelloran
