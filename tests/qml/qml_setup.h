#pragma once

#include "fakes/fake_app_info.h"
#include "fakes/fake_biz_delegate.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

class FakeSettingsHelper;
class QQmlEngine;
class TestHarness;

// Prepares every QML test: the kit installed, the module Tobrin registered
// with fakes of the hub and the application singletons (settings in a
// temporary INI file), the screen image provider, and URL opening captured.
class QmlSetup : public QObject {
    Q_OBJECT
public:
    QmlSetup();
    ~QmlSetup() override;

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);

private:
    QTemporaryDir m_dir;
    FakeAppInfo m_appInfo;
    FakeBizDelegate m_hub;
    std::unique_ptr<FakeSettingsHelper> m_settings;
    std::unique_ptr<TestHarness> m_harness;
};
