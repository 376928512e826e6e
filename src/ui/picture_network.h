#pragma once

#include <QQmlNetworkAccessManagerFactory>

#include <chrono>

// The network access of the module's engines.  What the user interface loads
// over the network are the backend's pictures (the garden's cards, course
// covers and videos, the user's picture, the bar's logo), and Qt Quick's
// picture loader follows a server's redirect to wherever it points, a local
// file or resource included.  The engine's access managers therefore:
//
// - follow a redirect only to an http or https address: a request for the
//   target of a redirect that points anywhere else (file:, qrc:, data:, ...)
//   ends at once with an error, before anything is opened.  A redirect to a
//   FIFO that nobody writes would otherwise block the loader's thread, every
//   later picture and the engine's end with it;
// - end a transfer that stays silent for `transferTimeout`, so that a server
//   that stalls holds neither a picture nor the exit for long.
//
// Addresses the user interface gives directly load as before (a captcha as a
// data: address, for one).  One factory serves any number of engines and
// threads; an engine does not own its factory, so the factory outlives them.
class PictureNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    // Long enough for a large picture on a slow line, which keeps arriving;
    // a server silent this long is not going to send the picture.
    static constexpr std::chrono::milliseconds kTransferTimeout { 15000 };

    explicit PictureNetworkFactory(std::chrono::milliseconds transferTimeout = kTransferTimeout);

    QNetworkAccessManager *create(QObject *parent) override;

    // The factory every engine of the program shares.
    static PictureNetworkFactory *shared();

private:
    const std::chrono::milliseconds transferTimeout_;
};
