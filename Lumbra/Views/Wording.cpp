#include "Views/Wording.h"

#include "LumbraCore/SourceKinds.h"

#include <QLocale>
#include <QUrl>

namespace {

// Qt's words for a failed connection, as a person would say them.
QString plainWords(const Failure& failure)
{
    switch (failure.network) {
    case QNetworkReply::ConnectionRefusedError:
        return Wording::tr("connection refused");
    case QNetworkReply::HostNotFoundError:
        return Wording::tr("no server by that name");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return Wording::tr("the request timed out");
    case QNetworkReply::RemoteHostClosedError:
        return Wording::tr("the server closed the connection");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return Wording::tr("no network");
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return Wording::tr("the proxy asks for a user name and password; give them in the proxy "
                           "setting, as http://user:password@proxy:port");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
        return Wording::tr("the proxy set on this computer can't be reached");
    case QNetworkReply::SslHandshakeFailedError:
        if (failure.certificate && failure.certificate->pinned)
            return Wording::tr("its certificate is not the one you trusted");
        if (failure.certificate && !failure.certificate->problems.isEmpty())
            return Wording::certificateProblems(*failure.certificate).first();
        return Wording::tr("no secure connection could be made");
    default: {
        QString text = failure.detail;
        if (!text.isEmpty()) text[0] = text[0].toLower();
        return text;
    }
    }
}

// An address as a message shows it: a feed's address can be any length.
QString shortened(const QString& address)
{
    if (address.size() <= 120) return address;
    QString start = address.left(119);
    if (start.back().isHighSurrogate()) start.chop(1);
    return start + u'\u2026';
}

// In the language's own quotation marks, which never part from the name at a line's end.
QString quoted(const QString& name)
{
    //: A name quoted within a sentence, in the language's quotation marks; no-break spaces
    //: where the language puts spaces inside them.
    return Wording::tr("\u201C%1\u201D").arg(name);
}

QString longDate(const QDateTime& time)
{
    return QLocale().toString(time.toLocalTime(), QLocale::LongFormat);
}

} // namespace

QString Wording::vaultProblem(const VaultProblem& problem)
{
    const QString subject = quoted(problem.subject);
    switch (problem.kind) {
    case VaultProblem::Kind::noteNotRegular:
        return tr("the note %1 is not a regular file, so it was left as it is.").arg(subject);
    case VaultProblem::Kind::noteUnreadable:
        //: %2 is the system's reason.
        return tr("couldn't read the note %1 (%2), so it was left as it is.")
            .arg(subject, problem.cause);
    case VaultProblem::Kind::noteTooLarge:
        // Filled in one step: a note's name may hold %2 of its own.
        return tr("couldn't read the note %1 (larger than %2 MB), so it was left as it is.")
            .arg(subject, QLocale().toString(problem.size / 1'000'000));
    case VaultProblem::Kind::noteNotText:
        return tr("the note %1 is not UTF-8 text, so it was left as it is.").arg(subject);
    case VaultProblem::Kind::noteOutside:
        return tr("the note %1 would lie outside the vault's lumbra folder.").arg(subject);
    case VaultProblem::Kind::noteIsLink:
        return tr("the note %1 is a symbolic link, so it was left as it is.").arg(subject);
    case VaultProblem::Kind::noteReadOnly:
        return tr("the note %1 is read-only, so it was left as it is.").arg(subject);
    case VaultProblem::Kind::noteNotLumbras:
        return tr("the note %1 is not one of Lumbra's, so it was left as it is.").arg(subject);
    case VaultProblem::Kind::noteNotSaved:
        return tr("couldn't save the note %1 (%2), so it was left as it was.")
            .arg(subject, problem.cause);
    case VaultProblem::Kind::noteCutShort:
        return tr("couldn't save the note %1 (only %2 of %3 bytes could be written; is the disk "
                  "full?), so it was left as it was.")
            .arg(subject, QLocale().toString(problem.written), QLocale().toString(problem.size));
    case VaultProblem::Kind::busy:
        return tr("another Lumbra is writing to the vault; try again.");
    case VaultProblem::Kind::folderNotWritable:
        return tr("Lumbra may not write in the folder %1, so nothing was written.").arg(subject);
    case VaultProblem::Kind::diskFull:
        return tr("the disk holding the vault is full, so nothing was written.");
    case VaultProblem::Kind::noFileInFolder:
        return tr("couldn't create a file in the folder %1, so nothing was written.").arg(subject);
    case VaultProblem::Kind::noVaultFolder:
        return tr("couldn't create the vault folder %1, so nothing was written.").arg(subject);
    case VaultProblem::Kind::lumbraFolderIsLink:
        return tr("the vault's lumbra folder is a symbolic link, so nothing was written.");
    case VaultProblem::Kind::vaultNotWritable:
        return tr("Lumbra may not write in the folder %1, so it was not chosen as the vault. "
                  "Choose a folder you can write to (Settings, Choose Vault\u2026).")
            .arg(subject);
    case VaultProblem::Kind::noLumbraFolder:
        return tr("couldn't create the folder %1, so nothing was written.").arg(subject);
    }
    return subject;
}

QString Wording::failure(const Failure& failure)
{
    switch (failure.kind) {
    case Failure::Kind::newsStatus:
        // The request and its status go under Details.
        if (failure.status == 401) return tr("The server refused Lumbra's app password.");
        if (failure.status == 403) return tr("The server does not allow it.");
        if (failure.status == 404) return tr("The server does not have what Lumbra asked for.");
        if (failure.status >= 500) return tr("The server ran into an error of its own.");
        return tr("The server refused the request.");
    case Failure::Kind::newsMissing:
        return tr("Nextcloud News is not installed on this server.");
    case Failure::Kind::httpStatus:
        return tr("The server answered HTTP %1.").arg(failure.status);
    case Failure::Kind::tooLarge:
        return tr("The server's reply is larger than %1.")
            .arg(QLocale().formattedDataSize(failure.limit, 0, QLocale::DataSizeTraditionalFormat));
    case Failure::Kind::redirected:
        //: %1 is the host the server sent the request on to.
        return tr("The server sent the request on to another server (%1), which Lumbra "
                  "doesn't follow.")
            .arg(failure.request);
    case Failure::Kind::invalidAddress:
        return tr("\u201C%1\u201D is not a valid server address. Enter an address such as "
                  "https://cloud.example.org.")
            .arg(failure.request);
    case Failure::Kind::alreadySubscribed:
        //: %1 is the title of the feed subscribed at that address.
        return tr("Already subscribed as \u201C%1\u201D.").arg(failure.detail);
    case Failure::Kind::unreadable:
        //: %1 says where in the reply the problem is and what it is.
        return tr("The data couldn't be read because it isn't in the correct format (%1).")
            .arg(failure.detail);
    case Failure::Kind::outOfMemory:
        return tr("There isn't enough memory for the server's reply.");
    case Failure::Kind::network:
        if (failure.network == QNetworkReply::TimeoutError) return tr("The request timed out.");
        break;
    case Failure::Kind::other:
        break;
    }
    return failure.detail;
}

QString Wording::details(const Failure& failure)
{
    QStringList parts;
    if (failure.kind == Failure::Kind::newsStatus)
        //: The News API call (a path) and the HTTP status the server answered.
        parts << tr("News API %1: HTTP %2").arg(failure.request, QString::number(failure.status));
    if (!failure.serverMessage.isEmpty()) parts << failure.serverMessage;
    if (failure.kind == Failure::Kind::network && !failure.detail.isEmpty())
        parts << failure.detail;
    return parts.join(u'\n');
}

QString Wording::detailsBeyond(const QString& sentence, const Failure& failure)
{
    const QString more = details(failure);
    return sentence.contains(more, Qt::CaseInsensitive) ? QString() : more;
}

QStringList Wording::certificateProblems(const CertificateInfo& certificate)
{
    QStringList said;
    for (const CertificateProblem problem : certificate.problems) {
        switch (problem) {
        case CertificateProblem::expired:
            said << tr("its certificate expired on %1").arg(longDate(certificate.validUntil));
            break;
        case CertificateProblem::notYetValid:
            said
                << tr("its certificate is valid only from %1").arg(longDate(certificate.validFrom));
            break;
        case CertificateProblem::otherName:
            //: %1 names whom the certificate was issued to.
            said << tr("its certificate was made for another server (%1)").arg(certificate.subject);
            break;
        case CertificateProblem::revoked:
            said << tr("its certificate was revoked");
            break;
        case CertificateProblem::other:
            said << tr("its certificate was refused for a reason given under Details");
            break;
        case CertificateProblem::unvouched:
            said << tr("nobody vouches for its certificate: it is self-signed or signed by a "
                       "private authority");
            break;
        }
    }
    return said;
}

QString Wording::notice(const Notice& notice)
{
    const QString failed = notice.failure ? failure(*notice.failure) : QString();
    switch (notice.kind) {
    case Notice::Kind::articlesNotLoaded:
        return tr("Couldn't load articles: %1").arg(failed);
    case Notice::Kind::changeRefused:
        // Only a change that got no answer failed to reach the server.
        if (notice.failure && notice.failure->kind != Failure::Kind::network)
            return tr("Nextcloud refused the change: %1").arg(failed);
        return tr("Couldn't reach Nextcloud: %1").arg(failed);
    case Notice::Kind::articleNotShownYet:
        return tr("The selected article isn't shown yet, so nothing was saved.");
    case Notice::Kind::nothingSelected:
        return tr("Select some text in the article first.");
    case Notice::Kind::quoteAdded:
        //: %1 is the name of the note in the Obsidian vault.
        return tr("Quote added to %1").arg(notice.subject);
    case Notice::Kind::vaultRefused:
        return tr("Couldn't write to the vault: %1")
            .arg(notice.vault ? vaultProblem(*notice.vault) : failed);
    case Notice::Kind::addressRefused:
        return tr("Lumbra opens only web and mail addresses, so \u201C%1\u201D was not opened.")
            .arg(shortened(notice.subject));
    case Notice::Kind::mailLinkRefused:
        return tr("\u201C%1\u201D names no mail address Lumbra can use, so it was not opened.")
            .arg(shortened(notice.subject));
    case Notice::Kind::articleGone:
        return tr("Can't find that article in News any more.");
    case Notice::Kind::noNoteProgram:
        //: %1 is the note's file.
        return tr("No program on this computer opens Markdown notes. The note is %1; Show Note "
                  "in Folder shows where.")
            .arg(quoted(notice.subject));
    case Notice::Kind::exported:
        //: %1 is the file written.
        return tr("Subscriptions exported to %1").arg(quoted(notice.subject));
    case Notice::Kind::linkCopied:
        return tr("Link copied: %1").arg(shortened(notice.subject));
    case Notice::Kind::subscribed:
        //: %1 is the feed's title.
        return tr("Subscribed to %1").arg(quoted(notice.subject));
    case Notice::Kind::unsubscribed:
        return tr("Unsubscribed from %1").arg(quoted(notice.subject));
    case Notice::Kind::noMailProgram:
        return tr("No mail program is set up on this computer, so no mail was started. Copy Link "
                  "puts the address on the clipboard.");
    }
    return failed;
}

QString Wording::refreshFailure(const RefreshFailure& refresh)
{
    const Failure& failure = refresh.failure;
    switch (failure.kind) {
    case Failure::Kind::newsMissing:
        return tr("Nextcloud News is not installed on %1.").arg(refresh.server);
    case Failure::Kind::newsStatus:
        if (failure.passwordRefused())
            return tr("The server refused Lumbra's app password: it was revoked or changed. "
                      "Log in again to go on reading.");
        break;
    case Failure::Kind::network: {
        const QString host = QUrl(refresh.server).host();
        //: %1 is the server's host name, %2 why it could not be reached.
        return tr("Can't reach %1: %2")
            .arg(host.isEmpty() ? refresh.server : host, plainWords(failure));
    }
    default:
        break;
    }
    return Wording::failure(failure);
}

QString Wording::refreshTitle(const RefreshFailure& refresh)
{
    if (refresh.failure.certificate && refresh.failure.certificate->pinned)
        return tr("Certificate Changed");
    return refresh.failure.passwordRefused() ? tr("Password Refused") : tr("Can't Reach News");
}

QString Wording::loginFailure(const LoginFailure& login)
{
    switch (login.kind) {
    case LoginFailure::Kind::notWebPage:
        return tr("The server's login page is not a web address, so it was not opened.");
    case LoginFailure::Kind::timedOut:
        return tr("Login timed out");
    case LoginFailure::Kind::request:
        break;
    }
    const QUrl tried(login.tried);
    if (login.failure.kind == Failure::Kind::newsStatus && login.failure.status == 404) {
        // No login flow there: most often an address with a path of a page inside Nextcloud.
        const QString text = tr("There is no Nextcloud login at %1.").arg(login.typed.trimmed());
        if (tried.path().size() <= 1) return text;
        //: %1 is the address without its path.
        return text + u' ' +
               tr("Type the address Nextcloud's pages start with, such as %1, without the path "
                  "of a page inside it.")
                   .arg(tried.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                            .toString());
    }
    if (login.failure.kind != Failure::Kind::network) return failure(login.failure);
    //: %1 is the server address as typed, %2 why it could not be reached.
    QString text = tr("Can't reach %1: %2.").arg(login.typed.trimmed(), plainWords(login.failure));
    if (login.failure.certificateMayBeTrusted())
        return text + u' ' +
               tr("If it is your own server, compare these fingerprints with the ones its "
                  "administrator sees, and trust the certificate only if they match.");
    if (login.failure.certificate) return text;
    // A plain next step for the mistakes people make typing the address.
    if (!login.tried.startsWith(QLatin1StringView("https://"))) return text;
    const bool noScheme = !login.typed.trimmed().startsWith(QLatin1StringView("https://"));
    // Said instead of the failed handshake: the handshake's words go under Details.
    if (login.failure.network == QNetworkReply::SslHandshakeFailedError)
        return noScheme ? tr("Lumbra tried %1, but this server does not seem to speak HTTPS: "
                             "for one without it, type http:// in front of the address.")
                              .arg(login.tried)
                        : tr("%1 does not seem to speak HTTPS on that port: for a server without "
                             "it, type http:// in front of the address instead.")
                              .arg(login.typed.trimmed());
    if (noScheme && (login.failure.network == QNetworkReply::ConnectionRefusedError ||
                     login.failure.network == QNetworkReply::HostNotFoundError))
        return text + u' ' +
               tr("Lumbra tried %1; for a server without HTTPS, type http:// in front.")
                   .arg(login.tried);
    return text;
}

QString Wording::sourceTitle(const Source& source, const std::optional<QString>& name)
{
    return name ? *name : QCoreApplication::translate("SourceKind", sourceKind(source).title);
}

QString Wording::emptyText(const Source& source)
{
    return QCoreApplication::translate("SourceKind", sourceKind(source).emptyText);
}

QString Wording::updateCheck(const Appcast::Outcome& outcome)
{
    using Kind = Appcast::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::noFeed:
        return tr("This build of Lumbra has no update feed, so it cannot check for updates. Where "
                  "it came from (a distribution's package manager, or the source it was built "
                  "from) has its newest version.");
    case Kind::failed:
        return tr("Couldn't check for updates: %1").arg(failure(Failure::of(outcome.error)));
    case Kind::noRelease:
        return tr("Couldn't check for updates: the update feed lists no release.");
    case Kind::upToDate:
        return tr("Lumbra %1 is the newest version.").arg(outcome.current);
    case Kind::available:
        //: %1 is the new version, %2 the version running, %3 where to download it.
        return tr("Lumbra %1 is available (you have %2). Download it from %3.")
            .arg(outcome.newest->version, outcome.current, outcome.link().toString());
    }
    return QString();
}

QString Wording::subscribeFailure(const QString& address, const Failure& failure)
{
    if (failure.kind == Failure::Kind::invalidAddress)
        return tr("Only web addresses (http:// or https://) can be subscribed.");
    if (failure.kind == Failure::Kind::newsStatus && failure.status == 409)
        return tr("That address is already subscribed.");
    if (failure.kind == Failure::Kind::newsStatus && failure.status == 404) {
        // The server's fetcher says what went wrong, in words of its libraries.
        if (failure.serverMessage.startsWith(u"cURL error"))
            return tr("The server could not reach %1.").arg(shortened(address));
        return tr("No feed at that address.");
    }
    return Wording::failure(failure);
}
