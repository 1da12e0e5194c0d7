/*
 * Reads the whole file once as Windows-1252 and keeps its lines in memory. Lines may end with CR,
 * LF or CR LF. Lookups scan the cached lines, comparing section and key names case-insensitively.
 * A write edits a copy of the lines, rewrites the whole file with CR LF endings through QSaveFile,
 * and only adopts the copy once the commit succeeds.
 */
#include "IniFile.h"

#include "Win1252.h"

#include <QFile>
#include <QSaveFile>

namespace platform {
namespace {

// "[ Main ]" gives "Main". A line that opens with a bracket but never closes it gives an empty
// name.
QStringView sectionName(QStringView line) {
    const QStringView t = line.trimmed();
    if (!t.startsWith(u'[')) return {};
    const qsizetype close = t.indexOf(u']');
    return close < 0 ? QStringView() : t.mid(1, close - 1).trimmed();
}

bool isSection(QStringView line) {
    return line.trimmed().startsWith(u'[');
}

// Windows drops the blanks around a value and one pair of enclosing quotes, double or single.
QString valueOf(QStringView raw) {
    const QStringView t = raw.trimmed();
    const bool quoted = t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front();
    return (quoted ? t.mid(1, t.size() - 2) : t).toString();
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {
    QFile f(m_fileName);
    // A missing file simply reads as empty.
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly)) {
        m_readable = false;
        return;
    }
    const QString text = fromWin1252(f.readAll());
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            m_lines << text.mid(start, i - start);
            // A CR LF pair ends a single line instead of leaving an empty line between.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    // Keeps a last line that has no line ending.
    if (start < text.size()) m_lines << text.mid(start);
}

// Only the first section with the name is used, and it ends at the next header. The key is the
// first line whose text before its first '=' matches; a line beginning with '=' is never a key.
IniFile::Place IniFile::find(QStringView section, QStringView key) const {
    Place p;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (!isSection(m_lines[i])) continue;
        if (p.sectionLine >= 0) {
            p.endLine = i;
            break;
        }
        if (sectionName(m_lines[i]).compare(section, Qt::CaseInsensitive) == 0) p.sectionLine = i;
    }
    if (p.sectionLine < 0) return p;
    if (p.endLine < 0) p.endLine = m_lines.size();
    for (qsizetype i = p.sectionLine + 1; i < p.endLine; ++i) {
        const QStringView line(m_lines[i]);
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            p.keyLine = i;
            break;
        }
    }
    return p;
}

QString IniFile::ReadString(QStringView section, QStringView key, const QString& fallback) const {
    const Place p = find(section, key);
    if (p.keyLine < 0) return fallback;
    const QString& line = m_lines[p.keyLine];
    return valueOf(QStringView(line).mid(line.indexOf(u'=') + 1));
}

int IniFile::ReadInteger(QStringView section, QStringView key, int fallback) const {
    const QString text = ReadString(section, key).trimmed();
    bool ok = false;
    int value;
    // "$1F" and "0x1F" both give 31. Any text that fails to parse, an empty one included, gives
    // the fallback.
    if (text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(u"0x", Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

bool IniFile::WriteString(QStringView section, QStringView key, const QString& value) {
    // Rewriting a file whose lines could not be read would replace them all with this one key.
    if (!m_readable) return false;
    QStringList lines = m_lines;
    const Place p = find(section, key);
    const QString entry = key.toString() + u'=' + value;
    if (p.keyLine >= 0) {
        const QString& old = lines[p.keyLine];
        // Keeps the line's original key spelling and spacing up to the '=' and replaces only the
        // value.
        lines[p.keyLine] = old.left(old.indexOf(u'=') + 1) + value;
    } else if (p.sectionLine >= 0) {
        // The entry goes before the blank lines that close the section, so the gap before the next
        // header stays.
        qsizetype at = p.endLine;
        while (at > p.sectionLine + 1 && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    } else {
        // An absent section is appended at the end of the file, together with the key.
        lines << u'[' + section.toString() + u']' << entry;
    }
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(toWin1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    if (!f.commit()) return false;
    // The cache changes only after the file was written, so a failed write leaves reads as they
    // were.
    m_lines = std::move(lines);
    m_readable = true;
    return true;
}

} // namespace platform
