#include "ui/picture_network.h"

#include <QDebug>
#include <QHash>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

bool isWebAddress(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
        || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// The reply to a request that is not made: it ends with an error as soon as
// the event loop runs, as a transfer that failed does, and has nothing to
// read.
class RefusedReply : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        // Opening clears the error text: first open, then fail.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setError(ProtocolUnknownError, QStringLiteral("a picture follows redirects to http and https only"));
        setFinished(true);
        // Queued: whoever made the request connects to the reply after it
        // was handed out.
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit errorOccurred(error());
                emit finished();
            },
            Qt::QueuedConnection);
    }

    void abort() override { }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

class PictureNetworkAccess : public QNetworkAccessManager {
public:
    PictureNetworkAccess(std::chrono::milliseconds transferTimeout, QObject *parent)
        : QNetworkAccessManager(parent)
    {
        // Qt Quick's loader follows a redirect itself, with a new request
        // that passes through createRequest() like any other.
        setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        setTransferTimeout(static_cast<int>(transferTimeout.count()));
    }

protected:
    QNetworkReply *createRequest(
        Operation operation, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        if (takeRefusedTarget(request.url()))
            return new RefusedReply(operation, request, this);
        QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, outgoingData);
        // Connected before the caller's own handler, so it runs first: the
        // target is known before the request that follows it comes.
        connect(reply, &QNetworkReply::finished, this, [this, reply] { noteRedirect(*reply); });
        return reply;
    }

private:
    // The loader's request for a redirect's target looks like any other; it
    // is known by its address, resolved as the loader resolves it.
    void noteRedirect(const QNetworkReply &reply)
    {
        const QVariant target = reply.attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (!target.isValid())
            return;
        const QUrl resolved = reply.url().resolved(target.toUrl());
        if (isWebAddress(resolved))
            return;
        qWarning().noquote() << "picture" << reply.url().toDisplayString()
                             << "redirects to a place other than a web address; not followed";
        ++refusedTargets_[resolved];
    }

    bool takeRefusedTarget(const QUrl &url)
    {
        const auto found = refusedTargets_.find(url);
        if (found == refusedTargets_.end())
            return false;
        if (--found.value() == 0)
            refusedTargets_.erase(found);
        return true;
    }

    // How many requests for each refused target are still to come.
    QHash<QUrl, int> refusedTargets_;
};

} // namespace

PictureNetworkFactory::PictureNetworkFactory(std::chrono::milliseconds transferTimeout)
    : transferTimeout_(transferTimeout)
{
}

QNetworkAccessManager *PictureNetworkFactory::create(QObject *parent)
{
    return new PictureNetworkAccess(transferTimeout_, parent);
}

PictureNetworkFactory *PictureNetworkFactory::shared()
{
    static PictureNetworkFactory factory;
    return &factory;
}
