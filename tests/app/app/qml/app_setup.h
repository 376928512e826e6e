#pragma once

#include "app_harness.h"
#include "fakes/fake_app_info.h"
#include "fakes/fake_biz_delegate.h"
#include "fakes/fake_settings_helper.h"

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
    std::unique_ptr<FakeAppInfo> m_appInfo;
    FakeSettingsHelper m_settings;
    FakeBizDelegate m_hub;
    std::unique_ptr<AppHarness> m_harness;
};
