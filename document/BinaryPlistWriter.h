#pragma once
// Writes a binary property list ("bplist00") from objects added one by one. Equal strings,
// integers and UIDs become one object each, found through a hash, so the work grows with the
// number of objects: libplist 2.2.0's writer looks its objects up in a table of fixed size,
// which made saving a playlist of 75000 movies take over ten seconds.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tvx::document {

class BinaryPlistWriter {
public:
    using Ref = std::uint32_t;

    Ref string(const QString& text);
    Ref integer(std::uint64_t value);
    Ref uid(std::uint64_t value);
    Ref array(const std::vector<Ref>& entries);
    Ref dict(const std::vector<std::pair<Ref, Ref>>& entries); // keys are string refs

    // The whole file, with top as its top object.
    QByteArray finish(Ref top) const;

private:
    enum class Kind : unsigned char {
        Scalar,
        Array,
        Dict
    };
    struct Object {
        Kind kind = Kind::Scalar;
        std::uint32_t at = 0;    // into mScalarBytes, or into mRefs
        std::uint32_t count = 0; // bytes of a scalar, entries of a container
    };

    Ref scalar(const QByteArray& encoded); // the existing object when there is one
    Ref append(const QByteArray& encoded);

    std::vector<Object> mObjects;
    QByteArray mScalarBytes;         // the encoded scalars, one after another
    std::vector<Ref> mRefs;          // the references of the containers, a dictionary's keys first
    QHash<QByteArray, Ref> mScalars; // an encoded string or integer to its object
    std::unordered_map<std::uint64_t, Ref> mUids;
};

} // namespace tvx::document
