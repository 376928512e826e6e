/*
 * Reads the "[Desktop Entry]" group of a desktop entry file into a DesktopEntry, and converts
 * between an Exec value and an argument list. load() decodes the file as UTF-8 and hands the text
 * to parse(). parse() keeps a fixed set of keys and undoes string escapes. nameFor() picks a
 * localised name, and isLaunchable() requires that splitExec() finds a command in the already
 * unescaped exec. joinExec() writes the value form that parse() unescapes and splitExec() then
 * splits.
 */
#include "core/desktop_entry.h"

#include <QFile>
#include <QStringView>

namespace {

// The escapes of a desktop entry's string values.
QString unescapeValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash as the last character has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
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
        // An unknown escape keeps both characters, so "\;" stays "\;" for splitExec to judge.
        default:
            out += c;
            out += next;
        }
    }
    return out;
}

bool isTrue(const QString &value)
{
    // Only the exact word counts after trimming: "True" or "1" give false.
    return value.trimmed() == QLatin1String("true");
}

// Characters that a shell would interpret; an Exec value must quote them.
bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral("\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// "Name[xx]" gives "xx"; any other key gives nothing.
QString localeOfNameKey(const QString &key)
{
    static const QString prefix = QStringLiteral("Name[");
    if (!key.startsWith(prefix) || !key.endsWith(QLatin1Char(']')))
        return {};
    // "Name[de_DE]" has 11 characters, so mid(5, 5) gives "de_DE". "Name[]" gives an empty text,
    // and parse then ignores the key.
    return key.mid(prefix.size(), key.size() - prefix.size() - 1);
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(QString::fromUtf8(file.readAll()));
}

std::optional<DesktopEntry> DesktopEntry::parse(const QString &text)
{
    DesktopEntry entry;
    // inMainGroup follows the latest group header; sawMainGroup records whether the wanted group
    // appeared at all, even with no keys in it.
    bool inMainGroup = false;
    bool sawMainGroup = false;
    const auto lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other header switches reading off until "[Desktop Entry]" appears again; a
            // repeated main group is read as one.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const auto eq = line.indexOf(QLatin1Char('='));
        // Skips lines with no '=' and lines whose key would be empty.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The value is trimmed before it is unescaped, so "Name= Foo\s" gives "Foo " with its
        // final space kept. A repeated key overwrites the earlier value.
        const QString value = unescapeValue(QStringView(line).mid(eq + 1).trimmed());
        if (key == QLatin1String("Type"))
            entry.type = value;
        else if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (const QString locale = localeOfNameKey(key); !locale.isEmpty())
            entry.localizedNames.insert(locale, value);
        else if (key == QLatin1String("NoDisplay"))
            entry.noDisplay = isTrue(value);
        else if (key == QLatin1String("Hidden"))
            entry.hidden = isTrue(value);
    }
    // A text without the main group yields nothing, even when it holds key lines.
    if (!sawMainGroup)
        return std::nullopt;
    return entry;
}

QString DesktopEntry::nameFor(const QString &locale) const
{
    // lang_COUNTRY.ENCODING@MODIFIER: the encoding plays no part in matching.
    QString rest = locale;
    QString modifier;
    // For "sr_RS.UTF-8@latin": modifier "latin", then rest "sr_RS", lang "sr", country "RS". The
    // candidates are "sr_RS@latin", "sr_RS", "sr@latin", then "sr".
    if (const auto at = rest.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = rest.mid(at + 1);
        rest.truncate(at);
    }
    if (const auto dot = rest.indexOf(QLatin1Char('.')); dot >= 0)
        rest.truncate(dot);
    QString lang = rest;
    QString country;
    if (const auto underscore = rest.indexOf(QLatin1Char('_')); underscore >= 0) {
        lang = rest.left(underscore);
        country = rest.mid(underscore + 1);
    }
    QStringList candidates;
    // An empty locale (or one starting with '_') gives no candidates and falls through to the
    // plain name.
    if (!lang.isEmpty()) {
        if (!country.isEmpty() && !modifier.isEmpty())
            candidates << lang + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
        if (!country.isEmpty())
            candidates << lang + QLatin1Char('_') + country;
        if (!modifier.isEmpty())
            candidates << lang + QLatin1Char('@') + modifier;
        candidates << lang;
    }
    for (const QString &candidate : candidates) {
        const auto found = localizedNames.constFind(candidate);
        // An empty localised value does not win; the search moves on to the next candidate.
        if (found != localizedNames.constEnd() && !found->isEmpty())
            return *found;
    }
    return name;
}

bool DesktopEntry::isLaunchable() const
{
    // An Exec made only of field codes, such as "%U", splits to nothing and fails here.
    return type == QLatin1String("Application") && !noDisplay && !hidden && !name.isEmpty()
        && !splitExec(exec).isEmpty();
}

QStringList DesktopEntry::splitExec(const QString &exec)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Inside quotes a backslash takes the next character literally and "%%" gives '%'.
        // Reserved characters and spaces are kept as they are.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('%') && i + 1 < exec.size() && exec[i + 1] == QLatin1Char('%')) {
                word += exec[++i];
            } else if (c == QLatin1Char('\\')) {
                // A backslash ending the value leaves nothing to escape, so the whole value is
                // rejected.
                if (i + 1 == exec.size())
                    return {};
                word += exec[++i];
            } else {
                word += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            // Setting inWord here makes an empty pair of quotes yield an empty argument.
            inWord = true;
            continue;
        }
        if (c == QLatin1Char('%')) {
            if (i + 1 == exec.size())
                return {};
            // The field code is consumed; "a%fb" becomes "ab". A '%' ending the value is rejected.
            const QChar code = exec[++i];
            if (code == QLatin1Char('%')) {
                word += code;
                inWord = true;
            }
            // Every other field code stands for files, URLs, icons or names
            // that a plain start does not pass.
            continue;
        }
        // Outside quotes a backslash or a single quote is reserved too, so it fails the whole
        // value.
        if (isReserved(c))
            return {};
        word += c;
        inWord = true;
    }
    if (quoted)
        return {};
    if (inWord)
        words << word;
    // 'app --x "a b" %U' gives ["app", "--x", "a b"].
    return words;
}

QString DesktopEntry::joinExec(const QString &program, const QStringList &arguments)
{
    QStringList words;
    for (const QString &word : QStringList { program } + arguments) {
        // Every word is quoted, spaces or not. '"', '`', '$' and '\' get a backslash, and '%' is
        // doubled so that splitExec does not read it as a field code.
        QString quoted = QStringLiteral("\"");
        for (const QChar c : word) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
                || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            if (c == QLatin1Char('%'))
                quoted += QLatin1Char('%');
            quoted += c;
        }
        quoted += QLatin1Char('"');
        words << quoted;
    }
    // The value is itself a string value, whose own escape level doubles
    // every backslash.
    return words.join(QLatin1Char(' ')).replace(QLatin1String("\\"), QLatin1String("\\\\"));
}
