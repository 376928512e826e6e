#pragma once

#include "app_harness.h"
#include "qml_fakes.h"

#include <QObject>
#include <QTranslator>

#include <memory>

class QQmlEngine;

// Prepares the root UI tests: the kit, the module Tobrin with fakes of the
// hub and the application singletons, and the translation of the locale
// named by PELLARO_TEST_LOCALE (zh_CN when unset), as start-up would install.
class AppSetup : public QObject {
    Q_OBJECT
public:
    AppSetup();

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);

private:
    QString m_locale;
    QTranslator m_translator;
    std::unique_ptr<QmlFakes> m_fakes;
    std::unique_ptr<AppHarness> m_harness;
};
