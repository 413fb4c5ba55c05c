// pelloran-cli login: the login screen's attempt without the screen.

#include "cli/cli_core.h"
#include "cli/cli_output.h"
#include "cli/commands.h"

#include "net/deadline.h"
#include "net/url_loader.h"
#include "site/announcement.h"
#include "site/captcha.h"
#include "site/sign_in.h"
#include "store/own_module.h"
#include "store/settings_keys.h"
#include "store/store_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace pelloran::cli {

namespace {

QString challengeFile(const CliCore& core) {
    return QDir(core.dataDirectory()).filePath(QStringLiteral("captcha-challenge"));
}

QString pictureFile(const CliCore& core) {
    return QDir(core.dataDirectory()).filePath(QStringLiteral("captcha.png"));
}

// Reads the challenge token saved by an earlier run that was asked for a CAPTCHA. A missing or
// unreadable file, or one holding only whitespace, gives none, and runLogin then refuses --captcha
// with a usage error.
std::optional<QString> pendingChallenge(const CliCore& core) {
    QFile f(challengeFile(core));
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString token = QString::fromUtf8(f.readAll()).trimmed();
    return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
}

// Drops the token and the picture together, so a later --captcha finds nothing to answer.
// QFile::remove simply returns false for a file that is not there.
void forgetChallenge(const CliCore& core) {
    QFile::remove(challengeFile(core));
    QFile::remove(pictureFile(core));
}

// Creates the parent directory first with ensurePrivateDirectory. QSaveFile writes into a
// temporary file and replaces the target only on commit, so a short write or a failed commit
// leaves any earlier file as it was.
bool writeFile(const QString& path, const QByteArray& bytes) {
    if (!ensurePrivateDirectory(QFileInfo(path).absolutePath(), nullptr)) {
        return false;
    }
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// The picture as PNG, whatever format the site sent; none when it is no picture. Qt Gui decodes
// it in a module of its own, so that only this step of a sign-in loads it.
std::optional<QByteArray> pngOfPicture(const QByteArray& bytes) {
    using ToPng = bool (*)(const QByteArray&, QByteArray*);
    // Looked up by name in the separate module at each call. If the module or the symbol is
    // missing, there is no PNG, and askForCaptcha reports that the picture could not be loaded.
    const auto toPng = reinterpret_cast<ToPng>(
        ownModuleFunction(QStringLiteral("pelloran_picture"), "pelloranPictureToPng", nullptr));
    if (!toPng) {
        return std::nullopt;
    }
    QByteArray png;
    // Decoding may load Qt's image plugins for the first time in the run.
    QMutexLocker lock(&libraryLoadingLock());
    // The library lock is held through the decode and released by the QMutexLocker when the
    // function returns.
    if (!toPng(bytes, &png)) {
        return std::nullopt;
    }
    return png;
}

// The site wants the words of a picture: save the picture and the challenge for the next call.
int askForCaptcha(CliCore& core, const SiteContext& attempt) {
    OperationQueue queue(1);
    // The captcha page gives both the picture's address and the token that the answer must be sent
    // with later.
    auto challenge = core.run<FetchPageCaptcha>(queue, core.config().loginUrl(), attempt);
    if (!challenge) {
        printError(QString(kLoginFailedTitle),
                   QStringLiteral("The CAPTCHA picture could not be loaded."));
        return kExitFailure;
    }
    UrlLoadRequest request;
    request.url = challenge->imageUrl;
    // The picture load shares the attempt's single deadline, so it gets only whatever time the
    // session check and sign-in left.
    request.deadline = attempt.net.deadline;
    // The body is passed on even when the load failed; pngOfPicture then finds no picture and
    // returns none.
    const std::optional<QByteArray> picture = pngOfPicture(loadUrl(request, core.cookies()).body);
    // The picture is written before the token, and the token only once the picture is on disk.
    if (!picture || !writeFile(pictureFile(core), *picture) ||
        !writeFile(challengeFile(core), challenge->token.toUtf8())) {
        printError(QString(kLoginFailedTitle),
                   QStringLiteral("The CAPTCHA picture could not be loaded."));
        return kExitFailure;
    }
    printOut(QStringLiteral("The site asks for the words in a picture: ") + pictureFile(core));
    printOut(QStringLiteral("Answer with: pelloran-cli login --captcha 'THE WORDS'"));
    // A distinct exit code tells the caller that the run needs a second call carrying the answer.
    return kExitCaptcha;
}

// Prints either the member's details as JSON or two text lines; any field the site did not give
// prints as empty.
void printMemberBar(const UserInfo& info, bool json) {
    if (json) {
        printOut(jsonText(userInfoJson(info)));
        return;
    }
    printOut(QStringLiteral("Signed in as ") + info.username().value_or(QString()));
    printOut(QStringLiteral("Ratio ") + info.ratio().value_or(QString()) +
             QStringLiteral("   Up ") + info.uploaded().value_or(QString()) +
             QStringLiteral("   Down ") + info.downloaded().value_or(QString()));
}

}  // namespace

int runLogin(CliCore& core, const CommandArgs& args) {
    SettingsStore& settings = core.settings();
    // A --username flag wins over the stored name; with neither, the name is empty.
    const QString username = args.isSet(QStringLiteral("username"))
                                 ? args.value(QStringLiteral("username"))
                                 : settings.string(keys::username).value_or(QString());
    const bool typedPassword = args.isSet(QStringLiteral("password-stdin"));
    // With --password-stdin, the password is read from input as a secret line. Otherwise the
    // stored password is used, or an empty one if none is stored.
    const QString password =
        typedPassword ? readSecretLine() : storedPassword(core.site()).value_or(QString());
    // The stored automatic-login choice applies unless --auto gives exactly "on" or "off"; any
    // other value is a usage error before anything is fetched.
    bool automatic = automaticLoginEnabled(settings);
    if (args.isSet(QStringLiteral("auto"))) {
        const QString value = args.value(QStringLiteral("auto"));
        if (value != QLatin1StringView("on") && value != QLatin1StringView("off")) {
            return args.usageError(QStringLiteral("--auto takes on or off"));
        }
        automatic = value == QLatin1StringView("on");
    }
    std::optional<QString> challenge;
    QString answer;
    // An answer is only accepted against a challenge saved by a previous run of this command.
    if (args.isSet(QStringLiteral("captcha"))) {
        challenge = pendingChallenge(core);
        if (!challenge) {
            return args.usageError(
                QStringLiteral("no CAPTCHA is waiting for an answer; run login first"));
        }
        answer = args.value(QStringLiteral("captcha"));
    }

    core.recorder().openAhead();  // the sign-in's member bar is recorded
    // The whole attempt, from the session check to the announcement, has one deadline.
    const SiteContext attempt = core.site().withDeadline(startAction());
    OperationQueue queue(1);
    // The session check comes first, so a session that is still valid needs no credentials or
    // CAPTCHA sent.
    auto check = core.run<FetchPageLoginCheck>(queue, core.config().sessionCheckUrl(), attempt);
    // Stored before the attempt, as the login screen does: the member's typing is kept even
    // when the attempt fails.
    storeCredentials(settings, &core.secrets(), username, password, automatic);
    if (typedPassword) {
        core.sayWherePasswordsAreKept();
    }
    // The sign-in runs when the check page failed to load or no longer shows the member signed in;
    // otherwise the existing session is kept.
    if (!check || !isStillSignedIn(*check, core.session())) {
        auto signIn = core.run<FetchPageSignIn>(queue, core.config().loginUrl(), username, password,
                                                challenge, answer, attempt);
        if (challenge) {
            forgetChallenge(core);  // a challenge answers once, right or wrong
        }
        // The verdict also updates the session and the cookie jar.
        const SignInVerdict verdict = judgeSignIn(*signIn, core.session(), &core.cookies());
        if (!verdict.ok) {
            printError(QString(kLoginFailedTitle), verdict.message);
            core.markSaid(verdict.message);
            // When the site's reply asks for a CAPTCHA, a fresh picture is fetched within the same
            // deadline and the run ends with the CAPTCHA exit code; any other failure ends with a
            // plain failure.
            return hasCaptchaRequest(signIn->result()) ? askForCaptcha(core, attempt)
                                                       : kExitFailure;
        }
    }
    // Clears any leftover challenge once signed in, so a later --captcha cannot answer a stale
    // picture.
    forgetChallenge(core);

    // The announcement is checked with this program's version, after sign-in and within the same
    // deadline.
    const Announcement announcement =
        checkAnnouncement(core.config(), attempt.net, QStringLiteral(PELLORAN_VERSION));
    // A Stop announcement fails the command even though the member is signed in.
    if (announcement.kind == Announcement::Kind::Stop) {
        printError(QStringLiteral("Login error"), announcement.message);
        return kExitFailure;
    }
    // Only a Go announcement with a message prints it; other kinds pass silently.
    if (announcement.kind == Announcement::Kind::Go && !announcement.message.isEmpty()) {
        printOut(announcement.message);
    }
    printMemberBar(core.userInfo(), args.isSet(QStringLiteral("json")));
    return kExitSuccess;
}

}  // namespace pelloran::cli
