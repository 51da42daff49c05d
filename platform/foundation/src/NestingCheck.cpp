/*
 * Checks how deeply property lists nest without building their values. The XML check is a single
 * pass over the text with a depth counter. The binary check reads the trailer, then walks the
 * object graph from the top object with a stack of its own, so deep input does not cause deep
 * recursion here. Both compare against maximumNestingDepth, and the binary check also bounds the
 * number of objects when a shared one counts once per reference.
 */
#include "NestingCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "NestingLimit.h"

namespace foundation::detail {
namespace {

// The position must not lie beyond the end of the text, or substr throws. Text that ends within
// the prefix compares unequal.
bool startsWith(std::string_view text, std::size_t position, std::string_view prefix) {
    return text.substr(position, prefix.size()) == prefix;
}

// Whether the tag name at position is followed by the end of an opening tag
// that is not self-closing ("<array>" or "<array attr>", not "<array/>").
bool opensElement(std::string_view text, std::size_t afterName) {
    if (afterName >= text.size()) return false;
    const char next = text[afterName];
    if (next == '>') return true;
    // The name may also go on, as in "<arrays>", or meet the slash of "<array/>"; neither opens a
    // level.
    if (next != ' ' && next != '\t' && next != '\r' && next != '\n') return false;
    const std::size_t end = text.find('>', afterName);
    return end != std::string_view::npos && text[end - 1] != '/';
}

// Limits for the expanded object graph of a binary list.
constexpr std::uint64_t maximumExpandedObjects = 1u << 24;

// Holds a view of the bytes, which must outlive it. referencesOf and reference rely on the sizes
// and table position from readTrailer, so that has to succeed first.
class BinaryGraph {
    // The position of the first reference in the bytes, and how many references follow it.
    struct References {
        std::size_t position = 0;
        std::uint64_t count = 0;
    };

public:
    explicit BinaryGraph(std::string_view bytes) : myBytes(bytes) {}

    bool readTrailer() {
        // Room for an 8-byte header and the 32-byte trailer, which also keeps the subtraction
        // below from wrapping.
        if (myBytes.size() < 8 + 32) return false;
        const std::size_t trailer = myBytes.size() - 32;
        myOffsetSize = static_cast<unsigned char>(myBytes[trailer + 6]);
        myReferenceSize = static_cast<unsigned char>(myBytes[trailer + 7]);
        const auto count = readNumber(trailer + 8, 8);
        const auto top = readNumber(trailer + 16, 8);
        const auto table = readNumber(trailer + 24, 8);
        // The size checks come first so that the division cannot be by zero. Dividing the room by
        // the entry size avoids the overflow a multiplication could cause: with the table at 100,
        // the trailer at 120 and two-byte offsets, at most 10 objects fit.
        if (myOffsetSize < 1 || myOffsetSize > 8 || myReferenceSize < 1 || myReferenceSize > 8 || !count ||
            !top || !table || *count == 0 || *top >= *count || *table > trailer ||
            *count > (trailer - *table) / myOffsetSize) {
            return false;
        }
        myObjectCount = *count;
        myTop = *top;
        myTable = *table;
        return true;
    }

    // Walks depth first. An Open object is on the current path, so meeting it again means a cycle.
    // A Done object has its depth and expanded count stored, and these are reused instead of
    // walking it again, however many references share it.
    bool isAcceptable() {
        if (!readTrailer()) return false;
        enum : std::uint8_t { Unvisited, Open, Done };
        std::vector<std::uint8_t> state(myObjectCount, Unvisited);
        // Scalars and empty containers keep these starting values of 1.
        std::vector<std::uint32_t> depth(myObjectCount, 1);
        std::vector<std::uint64_t> expanded(myObjectCount, 1);
        struct Frame {
            std::uint64_t object;
            References children;
            std::uint64_t next = 0;
            std::uint32_t deepest = 0;
            std::uint64_t total = 1;
        };
        std::vector<Frame> stack;
        // Scalars and empty containers are finished at once; only containers
        // with references get a frame.
        auto enter = [&](std::uint64_t object) {
            const auto children = referencesOf(object);
            if (!children) return false;
            if (children->count == 0) {
                state[object] = Done;
                return true;
            }
            state[object] = Open;
            stack.push_back(Frame{object, *children});
            // The stack holds just the containers on the current path, so its size is the nesting
            // reached so far.
            return stack.size() <= static_cast<std::size_t>(maximumNestingDepth);
        };
        if (!enter(myTop)) return false;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next < frame.children.count) {
                const auto child = reference(frame.children, frame.next);
                if (!child || state[*child] == Open) return false;  // outside the table, or a cycle
                if (state[*child] == Unvisited) {
                    // Comes back to this reference once the child is done.
                    if (!enter(*child)) return false;
                    // enter may have reallocated the stack and left frame dangling, so the loop
                    // has to fetch it again.
                    continue;
                }
                ++frame.next;
                frame.deepest = std::max(frame.deepest, depth[*child]);
                // Counts a shared child once per reference: ten references to an object that
                // expands to 100 make 1 + 10 * 100 = 1001.
                frame.total += expanded[*child];
                // Testing after each addition keeps both operands within the limit, so the sum
                // cannot wrap.
                if (frame.total > maximumExpandedObjects) return false;
                continue;
            }
            // Leaves count as a level, so an array of scalars has depth 2.
            depth[frame.object] = frame.deepest + 1;
            expanded[frame.object] = frame.total;
            // The stack size alone misses some depth: a Done child adds its stored depth without
            // being pushed again.
            if (depth[frame.object] > static_cast<std::uint32_t>(maximumNestingDepth)) return false;
            state[frame.object] = Done;
            stack.pop_back();
        }
        return true;
    }

private:
    // Reads big-endian, so the bytes 01 02 give 258. The range test subtracts instead of adding
    // position and size, which could wrap.
    std::optional<std::uint64_t> readNumber(std::size_t position, std::size_t size) const {
        if (position > myBytes.size() || size > myBytes.size() - position) return std::nullopt;
        std::uint64_t number = 0;
        for (std::size_t index = 0; index < size; ++index) {
            number = number << 8 | static_cast<unsigned char>(myBytes[position + index]);
        }
        return number;
    }

    // Where a container's references lie (a count of 0 for scalars); none
    // when the object or its references lie outside the data.
    std::optional<References> referencesOf(std::uint64_t object) const {
        // The object number is below the count that readTrailer fitted into the table, so this
        // product stays within the data.
        const auto offset = readNumber(static_cast<std::size_t>(myTable + object * myOffsetSize), myOffsetSize);
        // Objects have to lie before the offset table, which also puts the marker byte in range.
        if (!offset || *offset >= myTable) return std::nullopt;
        std::size_t position = static_cast<std::size_t>(*offset);
        const auto marker = static_cast<unsigned char>(myBytes[position++]);
        // The upper half of the marker is the kind: 0xA for an array, 0xC for a set, 0xD for a
        // dictionary.
        const unsigned kind = marker >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) return References{};
        std::uint64_t count = marker & 0x0F;
        // A lower half of 0xF means the count follows as an integer object, whose own lower half n
        // stands for 2^n bytes. The bytes DF 11 01 00 give a count of 256, which doubles to 512
        // references for the dictionary.
        if (count == 0x0F) {
            if (position >= myBytes.size()) return std::nullopt;
            const auto sizeMarker = static_cast<unsigned char>(myBytes[position++]);
            if (sizeMarker >> 4 != 0x1 || (sizeMarker & 0x0F) > 3) return std::nullopt;
            const auto stored = readNumber(position, std::size_t{1} << (sizeMarker & 0x0F));
            if (!stored) return std::nullopt;
            count = *stored;
            position += std::size_t{1} << (sizeMarker & 0x0F);
        }
        if (kind == 0xD) count *= 2;  // keys, then values
        if (count > (myBytes.size() - position) / myReferenceSize) return std::nullopt;
        return References{position, count};
    }

    std::optional<std::uint64_t> reference(const References& references, std::uint64_t index) const {
        const auto object = readNumber(references.position + index * myReferenceSize, myReferenceSize);
        if (!object || *object >= myObjectCount) return std::nullopt;
        return object;
    }

    std::string_view myBytes;
    std::size_t myOffsetSize = 0;
    std::size_t myReferenceSize = 0;
    std::uint64_t myObjectCount = 0;
    std::uint64_t myTop = 0;
    std::uint64_t myTable = 0;
};

}  // namespace

bool xmlPropertyListNestingIsAcceptable(std::string_view text) {
    int depth = 0;
    for (std::size_t position = text.find('<'); position != std::string_view::npos;
         position = text.find('<', position + 1)) {
        if (startsWith(text, position, "<array")) {
            // The depth is raised only when opensElement holds, since a self-closing element has
            // no end tag to lower it again. The 6 skips "<array".
            if (opensElement(text, position + 6) && ++depth > maximumNestingDepth) return false;
        } else if (startsWith(text, position, "<dict")) {
            if (opensElement(text, position + 5) && ++depth > maximumNestingDepth) return false;
        } else if (startsWith(text, position, "</array") || startsWith(text, position, "</dict")) {
            --depth;
        }
    }
    return true;
}

bool binaryPropertyListIsAcceptable(std::string_view bytes) { return BinaryGraph(bytes).isAcceptable(); }

}  // namespace foundation::detail
