#pragma once
// The texts of the file information panel, computed from the file system with statx(2).
// Pure: no widgets; the document writes the texts into its fields.

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <optional>

namespace tvx::document {

inline constexpr const char* kFileInfoPlaceholder = "---";

struct FileAttributeTexts {
    QString fileLocation;
    QString fileCreatedDate;
    // nullopt: leave the duration field as it is (it is filled once the movie has loaded);
    // set to "---" only when the item cannot be examined.
    std::optional<QString> fileDuration;
    QString fileSize;
    QString fileLocked;

    friend bool operator==(const FileAttributeTexts&, const FileAttributeTexts&) = default;
};

// All five fields "---".
FileAttributeTexts placeholderFileAttributeTexts();

// Texts for the file at path (nullopt: placeholders; an item that cannot be examined:
// placeholders beside its path).
//  fileCreatedDate: birth time, or modification time where the file system keeps none,
//                   in zone, as "yyyy-MM-dd HH:mm:ss".
//  fileSize:        kilobytes of 1024 bytes, rounded up (so a non-empty file never shows 0),
//                   written by locale with its digit grouping, then " KB".
//  fileLocked:      "Yes" when the item is immutable (chattr +i), else "No".
FileAttributeTexts getAndDisplayFileAttribute(const std::optional<QString>& path,
                                              const QLocale& locale = QLocale::system(),
                                              const QTimeZone& zone = QTimeZone::systemTimeZone());

// The same for a URL: a URL that names no absolute local path gives the placeholders.
FileAttributeTexts getAndDisplayFileAttribute(const QUrl& url, const QLocale& locale = QLocale::system(),
                                              const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace tvx::document
