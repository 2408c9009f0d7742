#pragma once
// Text at the Qt boundary. The workbench's text is 8-bit (TI text with bytes
// 128 to 255): it crosses into Qt as Latin-1, one character per byte, and
// back unchanged. File names are the file system's bytes: they are shown and
// read back through QFile's file-name coding, so a UTF-8 folder name shows
// as its characters.
#include <QFile>
#include <QString>
#include <string>

// 8-bit text to Qt and back.
inline QString Q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) { return s.toLatin1().toStdString(); }

// A file name for display (titles, fields, menus) and for child processes.
inline QString ShownName(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }
// A file name that Qt holds (a field, a dialog, a dropped file, the command
// line) as the bytes the file system uses.
inline std::string FileName(const QString& name) { return QFile::encodeName(name).toStdString(); }
