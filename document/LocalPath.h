#pragma once
// File names as the system gives them: bytes in the local 8-bit encoding. A name that is not
// valid in it (bytes that are not UTF-8) has no QString that QFile would turn back into the
// same bytes, so paths that come from the command line or go into a playlist travel as
// bytes, and their file URLs carry each byte percent-encoded.

#include <QByteArray>
#include <QUrl>

namespace tvx::document::LocalPath {

// The path made absolute against the current folder, with "." and ".." and doubled slashes
// taken out as QDir::cleanPath does (without following links).
QByteArray absolute(const QByteArray& path);

// The file URL of an absolute path: for a name that is valid in the local encoding exactly the
// URL QUrl::fromLocalFile gives, otherwise the bytes percent-encoded.
QUrl toUrl(const QByteArray& absolutePath);

// The local path of a file URL, percent-encoded bytes back as they were; empty for a URL that
// does not name a local file.
QByteArray fromUrl(const QUrl& url);

} // namespace tvx::document::LocalPath
