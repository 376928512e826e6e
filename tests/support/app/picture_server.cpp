/*
 * Sets up a fake backend that serves a green 3-by-3 PNG at /served.png and, under one path per
 * Target, a redirect to another kind of address. The constructor first writes a red 7-by-5 PNG and
 * makes a FIFO in a temporary directory. Any failure returns before the redirects are registered,
 * which leaves valid_ false. Tests build addresses with redirecting() and served(), then check
 * asked() and fifoHasReader().
 */
#include "picture_server.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using pellaro::test::FakeBackend;

namespace {

// Read and write for the owner.
constexpr mode_t kFifoMode = 0600;

const char *pathOf(PictureServer::Target target)
{
    // Each Target has its own path, so asked() can tell the redirects apart; the trailing "/" only
    // covers values outside the enum.
    switch (target) {
    case PictureServer::Target::LocalFile:
        return "/to/file";
    case PictureServer::Target::Fifo:
        return "/to/fifo";
    case PictureServer::Target::Resource:
        return "/to/resource";
    case PictureServer::Target::DataAddress:
        return "/to/data";
    case PictureServer::Target::ServerThenLocalFile:
        return "/to/server/then/file";
    case PictureServer::Target::Web:
        return "/to/web";
    }
    return "/";
}

// A tag as it stands in an address unchanged whatever reads it: letters and
// digits, anything else as "_".
QString plain(QString tag)
{
    // For example, "a b/é" becomes "a_b__": the space, the slash and the non-ASCII letter are each
    // replaced.
    for (QChar &c : tag)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            c = QLatin1Char('_');
    return tag;
}

FakeBackend::Download redirectTo(const QString &target)
{
    FakeBackend::Download download;
    download.redirectTo = target.toStdString();
    return download;
}

} // namespace

const QColor PictureServer::kServedColour(Qt::green);
const QColor PictureServer::kLocalColour(Qt::red);

PictureServer::PictureServer()
{
    if (!dir_.isValid())
        return;
    FakeBackend::Download picture;
    picture.body = png(kServedSize, kServedColour).toStdString();
    server_.serveDownload("/served.png", picture);

    const QString local = dir_.filePath("local.png");
    QFile file(local);
    if (!file.open(QIODevice::WriteOnly) || file.write(png(kLocalSize, kLocalColour)) <= 0)
        return;
    file.close();
    const QString fifo = dir_.filePath("fifo");
    if (::mkfifo(QFile::encodeName(fifo).constData(), kFifoMode) != 0)
        return;

    server_.serveDownload(pathOf(Target::LocalFile), redirectTo(QUrl::fromLocalFile(local).toString()));
    server_.serveDownload(pathOf(Target::Fifo), redirectTo(QUrl::fromLocalFile(fifo).toString()));
    server_.serveDownload(pathOf(Target::Resource), redirectTo("qrc:/qt/qml/Tobrin/res/imgs/prize.png"));
    server_.serveDownload(
        pathOf(Target::DataAddress), redirectTo(dataAddress(png(kLocalSize, kLocalColour))));
    // Relative, as a server often writes it.
    server_.serveDownload(pathOf(Target::ServerThenLocalFile), redirectTo(pathOf(Target::LocalFile)));
    server_.serveDownload(pathOf(Target::Web), redirectTo(address("/served.png?moved")));
    valid_ = true;
}

QString PictureServer::address(const std::string &path) const
{
    return QString::fromStdString(server_.baseUrl() + path);
}

QString PictureServer::redirecting(Target target, const QString &tag) const
{
    // For Fifo and tag "t 1" this gives the server's base address followed by "/to/fifo?t_1".
    return address(pathOf(target)) + QStringLiteral("?") + plain(tag);
}

QString PictureServer::served(const QString &tag) const
{
    return address("/served.png?") + plain(tag);
}

bool PictureServer::asked(Target target) const
{
    // Compares the path of each request the fake backend recorded with the target's path.
    for (const auto &request : server_.requests())
        if (request.path == pathOf(target))
            return true;
    return false;
}

bool PictureServer::fifoHasReader() const
{
    // A writer that does not wait is refused (ENXIO) while nobody reads.
    const int fd = ::open(QFile::encodeName(dir_.filePath("fifo")).constData(), O_WRONLY | O_NONBLOCK);
    // Opening succeeded, so a reader exists; the descriptor is closed at once.
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // Only ENXIO reports no reader; any other failure to open counts as having one.
    return errno != ENXIO;
}

QByteArray PictureServer::png(QSize size, const QColor &colour)
{
    // Format_RGB32 has no alpha channel, so every pixel is the given colour at full opacity.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString PictureServer::dataAddress(const QByteArray &png)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
