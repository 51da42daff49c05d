// diskmeter's control channel reading a fuzzed control file: the channel is set up on the file
// the way a walk sets it up, and the data already in the file must cancel exactly when it begins
// with "cancel" and is well-formed UTF-8 (by ICU, not by our own check).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Check.h"
#include "ControlChannel.h"
#include "UTF8Oracle.h"
#include "Workspace.h"

namespace {

// Up to this size the file is handed over as one piece; longer files arrive in several, each of
// which may cancel on its own, so only the absence of memory errors is checked for them.
constexpr std::size_t kOnePiece = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view contents(reinterpret_cast<const char*>(bytes), size);
    const std::string path = qv::fuzz::Workspace::shared().write("control", contents);

    qv::diskmeter::ControlChannel channel;
    QV_FUZZ_CHECK(channel.createControlQueue());
    // What is readable when the watch starts is handed over before this returns.
    channel.setupControlStream(path);
    QV_FUZZ_CHECK(channel.controlFD() >= 0);
    const bool cancelled = channel.isCancelled();
    channel.tearDownControlStream();
    QV_FUZZ_CHECK(channel.cancelRequested() == cancelled);

    if (size <= kOnePiece) {
        QV_FUZZ_CHECK(cancelled == (contents.starts_with("cancel") && qv::fuzz::isWellFormedUTF8(contents)));
    }
    return 0;
}
