/*
 * Turns the bytes of a binary property list into a Value by walking the object graph from its top
 * object. The trailer gives the field widths, the object count and the place of the offset table;
 * an object number is looked up in that table, its marker decoded into an Extent, and its content
 * read as a scalar or, recursively, as a container. The state kept per object reveals cycles and
 * shared containers. One failure anywhere refuses the whole document. A reader serves for one
 * read, as its count of values made is not reset.
 */
#include "BinaryPropertyList.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "qv/core/NestingLimit.h"
#include "qv/core/UTF8.h"

namespace qv::core::detail {
namespace {

// Object markers: the high four bits give the kind, the low four a size or a
// count (0xF: the count follows as an integer object).
enum Marker : unsigned {
    Simple = 0x0,  // 0x08 false, 0x09 true
    Integer = 0x1,
    Real = 0x2,
    DateMarker = 0x3,
    DataMarker = 0x4,
    AsciiString = 0x5,
    Utf16String = 0x6,
    Uid = 0x8,
    ArrayMarker = 0xA,
    Set = 0xC,  // read as an array
    DictionaryMarker = 0xD,
};

class BinaryReader {
public:
    explicit BinaryReader(std::string_view bytes) : myBytes(bytes) {}

    // The trailer must be accepted first: it bounds the object count by the size of the offset
    // table, so the state vector cannot outgrow the file.
    std::optional<Value> read() {
        if (!readTrailer()) return std::nullopt;
        myState.assign(myObjectCount, Unread);
        Value top;
        if (!readObject(myTop, 0, top)) return std::nullopt;
        return top;
    }

private:
    struct Extent {
        std::size_t position = 0;  // first byte after the marker and count
        std::uint64_t count = 0;
        unsigned kind = 0;
        unsigned size = 0;  // the marker's low four bits
    };

    // The most significant byte comes first: 0x01 0x02 gives 0x0102 = 258. There is no bounds
    // check here, so callers must have established that position + size lies within the data.
    std::uint64_t readNumber(std::size_t position, std::size_t size) const {
        std::uint64_t number = 0;
        for (std::size_t index = 0; index < size; ++index) {
            number = number << 8 | static_cast<unsigned char>(myBytes[position + index]);
        }
        return number;
    }

    bool readTrailer() {
        if (myBytes.size() < 8 + 32) return false;
        const std::size_t trailer = myBytes.size() - 32;
        myOffsetSize = static_cast<unsigned char>(myBytes[trailer + 6]);
        myReferenceSize = static_cast<unsigned char>(myBytes[trailer + 7]);
        const std::uint64_t count = readNumber(trailer + 8, 8);
        const std::uint64_t top = readNumber(trailer + 16, 8);
        const std::uint64_t table = readNumber(trailer + 24, 8);
        // Dividing the space instead of multiplying the count keeps a huge count from overflowing.
        // In a 100-byte file the trailer starts at 68; with the table at 60 and 2-byte offsets, at
        // most (68 - 60) / 2 = 4 objects are accepted. Later table lookups rely on this.
        if (myOffsetSize < 1 || myOffsetSize > 8 || myReferenceSize < 1 || myReferenceSize > 8 || count == 0 ||
            top >= count || table < 8 || table > trailer || count > (trailer - table) / myOffsetSize) {
            return false;
        }
        myObjectCount = count;
        myTop = top;
        myTable = static_cast<std::size_t>(table);
        return true;
    }

    // Objects lie between the header and the offset table; every read of an
    // object's bytes stays below myTable.
    bool fits(std::size_t position, std::uint64_t length) const {
        // Subtracting from myTable, once position is known not to exceed it, avoids the wrap that
        // position + length could have for a length taken from the file.
        return position <= myTable && length <= myTable - position;
    }

    // Looks up an object, whose number must be below myObjectCount, and decodes its marker. The
    // bytes 0x5F 0x10 0x14 give kind 5 and size 0xF, so the count follows in a 1-byte integer:
    // 0x14 = 20 characters, starting at offset + 3. Only the marker and the count are known to fit
    // afterwards; the content is still for the caller to check.
    std::optional<Extent> extentOf(std::uint64_t object) const {
        const std::uint64_t offset =
            readNumber(myTable + static_cast<std::size_t>(object) * myOffsetSize, myOffsetSize);
        if (offset < 8 || offset >= myTable) return std::nullopt;
        std::size_t position = static_cast<std::size_t>(offset);
        const auto marker = static_cast<unsigned char>(myBytes[position++]);
        Extent extent{position, marker & 0x0Fu, static_cast<unsigned>(marker >> 4), marker & 0x0Fu};
        const bool counted = extent.kind == DataMarker || extent.kind == AsciiString || extent.kind == Utf16String ||
                             extent.kind == ArrayMarker || extent.kind == Set || extent.kind == DictionaryMarker;
        if (counted && extent.count == 0x0F) {
            if (!fits(position, 1)) return std::nullopt;
            const auto countMarker = static_cast<unsigned char>(myBytes[position++]);
            if (countMarker >> 4 != Integer || (countMarker & 0x0F) > 3) return std::nullopt;
            const std::size_t width = std::size_t{1} << (countMarker & 0x0F);
            if (!fits(position, width)) return std::nullopt;
            extent.count = readNumber(position, width);
            extent.position = position + width;
        }
        return extent;
    }

    // Reads one reference of a container and rejects a number that has no entry in the offset
    // table. The container must have passed referencesIn, which is what keeps this read in bounds.
    bool reference(const Extent& extent, std::uint64_t index, std::uint64_t& object) const {
        object = readNumber(extent.position + static_cast<std::size_t>(index) * myReferenceSize, myReferenceSize);
        return object < myObjectCount;
    }

    bool readString(const Extent& extent, std::string& out) const {
        if (extent.kind == AsciiString) {
            if (!fits(extent.position, extent.count)) return false;
            out.assign(myBytes.data() + extent.position, static_cast<std::size_t>(extent.count));
            // Writers put only ASCII here (checked inline: every key of every entry comes this
            // way); UTF-8 from a lax writer still reads, stray bytes do not.
            const bool ascii = std::all_of(out.begin(), out.end(), [](char byte) { return (byte & 0x80) == 0; });
            return ascii || isValidUTF8(out);
        }
        // The count is compared with half the area first, since count * 2 could wrap for a huge
        // count and then seem to fit.
        if (extent.kind != Utf16String || extent.count > myTable / 2 || !fits(extent.position, extent.count * 2)) {
            return false;
        }
        out.clear();
        out.reserve(static_cast<std::size_t>(extent.count));
        const std::size_t end = extent.position + static_cast<std::size_t>(extent.count) * 2;
        for (std::size_t position = extent.position; position < end; position += 2) {
            char32_t code = static_cast<char32_t>(readNumber(position, 2));
            // A high surrogate joins with the low one after it: 0xD83D 0xDE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2 skips the low unit; if no low
            // one follows, only this unit is used up.
            if (code >= 0xD800 && code < 0xDC00 && position + 2 < end) {
                const auto low = static_cast<char32_t>(readNumber(position + 2, 2));
                if (low >= 0xDC00 && low < 0xE000) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    position += 2;
                }
            }
            // A lone surrogate cannot be written in UTF-8.
            if (code >= 0xD800 && code < 0xE000) code = 0xFFFD;
            appendUTF8(out, code);
        }
        return true;
    }

    bool readScalar(const Extent& extent, Value& out) const {
        switch (extent.kind) {
            case Simple:
                if (extent.size != 0x8 && extent.size != 0x9) return false;
                out = Value(extent.size == 0x9);
                return true;
            case Integer: {
                // 1, 2 and 4 bytes are unsigned, 8 bytes two's complement; of 16
                // bytes the low 8 are kept, as 64 bits are all a Value holds.
                if (extent.size > 4) return false;
                const std::size_t width = std::size_t{1} << extent.size;
                if (!fits(extent.position, width)) return false;
                // A 16-byte number is read from 16 - 8 = 8 bytes in, at its low half; shorter ones
                // are read whole.
                const std::size_t kept = width > 8 ? 8 : width;
                out = Value(static_cast<std::int64_t>(readNumber(extent.position + width - kept, kept)));
                return true;
            }
            case Real:
            case DateMarker: {
                if (extent.kind == DateMarker && extent.size != 3) return false;
                if (extent.size != 2 && extent.size != 3) return false;
                const std::size_t width = std::size_t{1} << extent.size;
                if (!fits(extent.position, width)) return false;
                const std::uint64_t bits = readNumber(extent.position, width);
                const double number = width == 4
                                          ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)))
                                          : std::bit_cast<double>(bits);
                out = extent.kind == DateMarker ? Value(Date(number)) : Value(number);
                return true;
            }
            case DataMarker: {
                if (!fits(extent.position, extent.count)) return false;
                const auto* start = reinterpret_cast<const std::uint8_t*>(myBytes.data() + extent.position);
                out = Value(Data(start, start + extent.count));
                return true;
            }
            case AsciiString:
            case Utf16String: {
                std::string text;
                if (!readString(extent, text)) return false;
                out = Value(std::move(text));
                return true;
            }
            case Uid: {
                // Keyed-archive references keep their usual shape.
                const std::size_t width = extent.size + 1u;
                // The width is the low bits plus one, not a power of two as for integers: size 0
                // is one byte, size 3 is four.
                if (width > 8 || !fits(extent.position, width)) return false;
                out =
                    Value(Dictionary{{"CF$UID", Value(static_cast<std::int64_t>(readNumber(extent.position, width)))}});
                return true;
            }
            default:
                return false;
        }
    }

    bool readArray(const Extent& extent, int depth, Value& out) {
        // Allocating by the count is bounded, because readObject has already had referencesIn
        // match it against the space in the file.
        Array items(static_cast<std::size_t>(extent.count));
        for (std::uint64_t index = 0; index < extent.count; ++index) {
            std::uint64_t item = 0;
            if (!reference(extent, index, item) || !readObject(item, depth + 1, items[index])) return false;
        }
        out = Value(std::move(items));
        return true;
    }

    // Keys first, then values; a repeated key keeps its last value.
    bool readDictionary(const Extent& extent, int depth, Value& out) {
        Dictionary entries;
        std::string key;
        for (std::uint64_t index = 0; index < extent.count; ++index) {
            std::uint64_t keyObject = 0, valueObject = 0;
            // The key references come before the value references: with 3 entries, entry 1 has its
            // key at index 1 and its value at 3 + 1 = 4.
            if (!reference(extent, index, keyObject) || !reference(extent, extent.count + index, valueObject)) {
                return false;
            }
            const auto keyExtent = extentOf(keyObject);
            // Keys do not pass through readObject, so their share of the expansion limit is
            // counted here. A key that is not a string fails in readString.
            if (!keyExtent || !readString(*keyExtent, key) || !countValue()) return false;
            auto [entry, inserted] = entries.try_emplace(std::move(key));
            if (!readObject(valueObject, depth + 1, entry->second)) return false;
        }
        out = Value(std::move(entries));
        return true;
    }

    bool countValue() { return ++myProduced <= maximumExpandedObjects; }

    static bool isContainer(const Extent& extent) {
        return extent.kind == ArrayMarker || extent.kind == Set || extent.kind == DictionaryMarker;
    }

    // How many references a container holds (a dictionary two per entry),
    // all within the objects' area; 0 for scalars; none when out of bounds.
    std::optional<std::uint64_t> referencesIn(const Extent& extent) const {
        if (!isContainer(extent)) return 0;
        const std::uint64_t references = extent.kind == DictionaryMarker ? extent.count * 2 : extent.count;
        if (extent.count > myTable || !fits(extent.position, references * myReferenceSize)) return std::nullopt;
        return references;
    }

    // Whether the whole graph, shared objects counted once per use, stays
    // within maximumExpandedObjects. Run once, when a container turns out to
    // be shared: without shared containers the values made are bounded by
    // the references in the file, and the walk's own count suffices.
    bool expansionIsAcceptable() const {
        // Walks depth first with an explicit stack. A container's total is 1 plus the totals of
        // its references, and is reused when the container is met again. An array holding B twice,
        // where B holds three scalars, comes to 1 + 4 + 4 = 9, though B is walked once.
        enum : std::uint8_t { Unvisited, Open, Done };
        std::vector<std::uint8_t> state(myObjectCount, Unvisited);
        std::vector<std::uint64_t> expanded(myObjectCount, 1);
        struct Frame {
            std::uint64_t object;
            Extent extent;
            std::uint64_t references;
            std::uint64_t next = 0;
            std::uint64_t total = 1;
        };
        std::vector<Frame> stack;
        // Opens a container for walking, or settles an object without references at once, leaving
        // its initial total of 1. It fails on an object out of bounds and when the stack passes
        // the nesting limit.
        auto enter = [&](std::uint64_t object) {
            const auto extent = extentOf(object);
            const auto references = extent ? referencesIn(*extent) : std::nullopt;
            if (!references) return false;
            if (*references == 0) {
                state[object] = Done;
                return true;
            }
            state[object] = Open;
            stack.push_back(Frame{object, *extent, *references});
            return stack.size() <= static_cast<std::size_t>(maximumNestingDepth);
        };
        if (!enter(myTop)) return false;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.references) {
                expanded[frame.object] = frame.total;
                state[frame.object] = Done;
                stack.pop_back();
                continue;
            }
            std::uint64_t child = 0;
            if (!reference(frame.extent, frame.next, child) || state[child] == Open) return false;
            if (state[child] == Unvisited) {
                // enter may push and so move the frames, which leaves the frame reference
                // unusable: the loop must start over before touching it.
                if (!enter(child)) return false;  // comes back to this reference once the child is done
                continue;
            }
            ++frame.next;
            frame.total += expanded[child];
            // Testing after each addition keeps both terms within the limit, so the sum cannot
            // overflow.
            if (frame.total > maximumExpandedObjects) return false;
        }
        return true;
    }

    // Makes each value of the tree, the keys apart. The order matters: the depth and count limits
    // come before any decoding, and referencesIn before a container's count is used for
    // allocation.
    bool readObject(std::uint64_t object, int depth, Value& out) {
        if (depth >= maximumNestingDepth || !countValue()) return false;
        const auto extent = extentOf(object);
        if (!extent) return false;
        if (!isContainer(*extent)) return readScalar(*extent, out);
        const auto references = referencesIn(*extent);
        if (!references) return false;
        if (myState[object] == Open) return false;  // a container inside itself
        // Meeting a finished, non-empty container again is what lets a small file grow: when each
        // array holds the next one twice, 30 steps down there are 2^30 uses of one object. The
        // check covers the whole graph from its top, so once is enough.
        if (myState[object] == Done && *references > 0 && !myExpansionChecked) {
            if (!expansionIsAcceptable()) return false;
            myExpansionChecked = true;
        }
        myState[object] = Open;
        const bool read =
            extent->kind == DictionaryMarker ? readDictionary(*extent, depth, out) : readArray(*extent, depth, out);
        // Off the path again, so a later use counts as sharing and not as a cycle.
        myState[object] = Done;
        return read;
    }

    std::string_view myBytes;
    std::size_t myOffsetSize = 0;
    std::size_t myReferenceSize = 0;
    std::uint64_t myObjectCount = 0;
    std::uint64_t myTop = 0;
    std::size_t myTable = 0;
    std::uint64_t myProduced = 0;
    enum : std::uint8_t { Unread, Open, Done };
    std::vector<std::uint8_t> myState;  // per container: not yet read, on the path being read, read
    bool myExpansionChecked = false;
};

}  // namespace

std::optional<Value> readBinaryPropertyList(std::string_view bytes) { return BinaryReader(bytes).read(); }

}  // namespace qv::core::detail
