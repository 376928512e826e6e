#pragma once

#include "fake_app_info.h"
#include "fake_biz_delegate.h"
#include "fake_network_cb.h"
#include "fake_settings_helper.h"

#include <QString>

// The fakes of the module Tobrin's native side, shared by every QML test
// program: the singletons and the callback type registered in the module's
// slots, so the real QML documents load against them.
struct QmlFakes {
    explicit QmlFakes(const QString &locale = QStringLiteral("zh_CN"));

    // Registers the module as the program does (the controls kit with it),
    // with the fakes.
    void registerModule();

    FakeAppInfo appInfo;
    FakeSettingsHelper settings;
    FakeBizDelegate hub;
};
