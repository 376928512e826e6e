#include "platform/application_launcher.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace pellaro::platform {
namespace {

// The string-value escapes of the desktop entry format.
QString unescapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            out += QLatin1Char('\\');
            out += next;
            break;
        }
    }
    return out;
}

// Splits an Exec value into arguments: blanks separate, double quotes group,
// and inside quotes a backslash escapes ", `, $ and itself.
std::optional<QStringList> splitExec(const QString &exec)
{
    QStringList args;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size()
                && QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                current += exec.at(++i);
            } else {
                current += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                args << current;
            current.clear();
            inArgument = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        args << current;
    return args;
}

// Drops the field codes: an argument that is a code alone goes, codes inside
// an argument are removed, "%%" becomes "%".
QStringList dropFieldCodes(const QStringList &args)
{
    QStringList out;
    for (const QString &arg : args) {
        QString kept;
        bool hadCode = false;
        for (int i = 0; i < arg.size(); ++i) {
            if (arg.at(i) == QLatin1Char('%') && i + 1 < arg.size()) {
                const QChar code = arg.at(++i);
                if (code == QLatin1Char('%'))
                    kept += QLatin1Char('%');
                else
                    hadCode = true;
                continue;
            }
            kept += arg.at(i);
        }
        if (!(hadCode && kept.isEmpty()))
            out << kept;
    }
    return out;
}

} // namespace

std::optional<QStringList> ApplicationLauncher::commandFromDesktopEntry(const QString &contents)
{
    bool inMainGroup = false;
    const QStringList lines = contents.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const int equals = int(line.indexOf(QLatin1Char('=')));
        if (equals < 0 || line.left(equals).trimmed() != QLatin1String("Exec"))
            continue;
        auto args = splitExec(unescapeValue(line.mid(equals + 1).trimmed()));
        if (!args)
            return std::nullopt;
        QStringList command = dropFieldCodes(*args);
        if (command.isEmpty() || command.first().isEmpty())
            return std::nullopt;
        return command;
    }
    return std::nullopt;
}

bool ApplicationLauncher::start(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    if (path.endsWith(QLatin1String(".desktop"))) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        auto command = commandFromDesktopEntry(QString::fromUtf8(file.readAll()));
        if (!command)
            return false;
        const QString program = command->takeFirst();
        return QProcess::startDetached(program, *command);
    }
    if (!info.isExecutable())
        return false;
    return QProcess::startDetached(info.absoluteFilePath(), {});
}

} // namespace pellaro::platform
