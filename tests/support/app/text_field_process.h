#pragma once

#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QUrl>

// The X11 tests' "other application": the platform_text_field program (path
// in PELLARO_TEXT_FIELD), one window with a focused text field, which reports
// the field's place and each change of its text.
class TextField {
public:
    bool start(const QString &text)
    {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            while (process_.canReadLine())
                lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        });
        process_.start(qEnvironmentVariable("PELLARO_TEXT_FIELD"), { text });
        if (!process_.waitForStarted())
            return false;
        if (!QTest::qWaitFor([this] { return !ready().isEmpty(); }, 10000))
            return false;
        const QStringList parts = ready().split(QLatin1Char(' '));
        geometry = QRect(parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt());
        return true;
    }
    ~TextField()
    {
        process_.kill();
        process_.waitForFinished();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const QString &line : lines_)
            if (line.startsWith(QLatin1String("TEXT")))
                out << QUrl::fromPercentEncoding(line.mid(5).toUtf8());
        return out;
    }
    QRect geometry;

private:
    QString ready() const
    {
        for (const QString &line : lines_)
            if (line.startsWith(QLatin1String("READY ")))
                return line;
        return {};
    }
    QProcess process_;
    QStringList lines_;
};
