/*
 * Builds the Transmission adapter's multipart upload and the session-id handshake it depends on.
 * setSessionId asks the RPC address and keeps the value of the session header; getData then writes
 * that id into a form field after the torrent file, so the handshake has to run before the body is
 * built, as pushTorrent does. getUrl gives the upload address and rpcUrl the RPC one, both built
 * on the same origin.
 */
#include "remote/transmission.h"

#include "net/http_request.h"

namespace pelloran {

QByteArray Transmission::getData() {
    // The boundary is read once so that both extra parts and the closing line use the same one;
    // the postfix ends the file part, adds a second part holding the session id, then closes the
    // body with the boundary followed by "--".
    const QString b = multipartBoundary();
    setName(QStringLiteral("torrent_files[]"));
    setFileContentType(QStringLiteral("application/x-bittorrent"));
    setPrefixData(QStringLiteral("--"));
    // A handshake that brought no id leaves the field empty; the client then refuses the upload.
    setPostfixData(QStringLiteral("\r\n--") + b +
                   QStringLiteral("\r\nContent-Disposition: form-data; "
                                  "name=\"X-Transmission-Session-Id\"\r\n\r\n") +
                   sessionId().value_or(QString()) + QStringLiteral("\r\n--") + b +
                   QStringLiteral("--\r\n"));
    return BitClient::getData();
}

QString Transmission::getUrl() const {
    return origin() + QStringLiteral("/transmission/upload?paused=false");
}

QString Transmission::webPath() const {
    return QStringLiteral("/transmission/web/");
}

QString Transmission::rpcUrl() const {
    return origin() + QStringLiteral("/transmission/rpc");
}

void Transmission::setSessionId(const NetContext& net) {
    HttpRequest request(rpcUrl(), net);
    request.setExtraHeaders({
        {QStringLiteral("X-Requested-With"), QStringLiteral("XMLHttpRequest")},
        {QStringLiteral("Pragma"), QStringLiteral("no-cache")},
        {QStringLiteral("Cache-Control"), QStringLiteral("no-cache")},
    });
    request.setUsername(username());
    request.setPassword(password());
    request.setTimeout(kRemoteTimeoutSeconds);
    request.request();
    noteHandshakeStatus(request.statusCode());
    // The answer is usually 409: its status says nothing more, only the header counts.
    const std::optional<QByteArray> id = headerValue(
        request.headers(), QByteArray(kSessionIdHeader.data(), kSessionIdHeader.size()));
    // Header bytes are read as Latin-1; a reply without the header clears any earlier id rather
    // than leaving a stale one in place.
    setSessionIdValue(id ? std::optional<QString>(QString::fromLatin1(*id)) : std::nullopt);
}

}  // namespace pelloran
