#pragma once

#include "fake_backend.h"

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

// Pictures on 127.0.0.1 for the tests of how the user interface loads the
// backend's pictures: one it serves, and addresses that redirect to other
// places, a picture on the local disk and a FIFO that nobody writes among
// them.  Each picture has a size and colour of its own, so that a test knows
// which one shows.
class PictureServer {
public:
    // Where a redirect leads.
    enum class Target {
        LocalFile, // a picture on the local disk (file:)
        Fifo, // a FIFO that nobody writes (file:)
        Resource, // a picture of the program's resources (qrc:)
        DataAddress, // a picture written into the address (data:)
        ServerThenLocalFile, // to another address of the server, which sends it on to the local file
        Web, // to the served picture (http:)
    };

    static constexpr QSize kServedSize { 3, 3 };
    static constexpr QSize kLocalSize { 7, 5 };
    static const QColor kServedColour;
    static const QColor kLocalColour;

    PictureServer();

    // False when the files could not be made.
    bool isValid() const { return valid_; }

    // An address of the server that redirects to `target`; `tag` (its
    // letters and digits) makes it one no other load has used: the pixmap
    // cache keeps pictures by address.
    QString redirecting(Target target, const QString &tag) const;
    // The served picture under an address no other load has used.
    QString served(const QString &tag) const;
    // Whether the request for an address of `target` reached the server.
    bool asked(Target target) const;

    // Whether any process has the FIFO open for reading.
    bool fifoHasReader() const;

    // A `size` picture of one colour, as PNG bytes, and as a data: address.
    static QByteArray png(QSize size, const QColor &colour);
    static QString dataAddress(const QByteArray &png);

    pellaro::test::FakeBackend &server() { return server_; }

private:
    QString address(const std::string &path) const;

    pellaro::test::FakeBackend server_;
    QTemporaryDir dir_;
    bool valid_ = false;
};
