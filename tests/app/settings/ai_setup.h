#pragma once

#include "app_harness.h"
#include "fake_biz_delegate.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTranslator>
#include <QVariant>

#include <memory>

class AppInfo;
class QQmlEngine;

// Context object "ini" of the AI page tests: what the settings file holds
// after the page wrote it, and a way back to a fresh file between cases.
class IniProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The value as written to the file (pending changes written first).
    Q_INVOKABLE QVariant value(const QString &key) const;
    Q_INVOKABLE bool contains(const QString &key) const;
    // Removes every key, so the getters answer their defaults again.
    Q_INVOKABLE void clear();
};

// Prepares the AI page tests: a home of its own with the fixture XDG tree,
// the real settings on a temporary INI file (nothing pushed to the service
// library), the real application information, the kit, the module Tobrin
// with the fake hub and callback type, and the translation of the locale
// named by PELLARO_TEST_LOCALE (zh_CN when unset).
class AiSetup : public QObject {
    Q_OBJECT
public:
    AiSetup();
    ~AiSetup() override;

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);

private:
    QString locale_;
    QTemporaryDir home_;
    QTranslator translator_;
    std::unique_ptr<AppInfo> appInfo_;
    FakeBizDelegate hub_;
    IniProbe ini_;
    std::unique_ptr<AppHarness> harness_;
};
