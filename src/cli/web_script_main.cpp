// The page's script player, a module of its own that the page loads only when a script is
// played: each script on a fresh headless session, as `snapsum script` plays it. The game's own
// module stays free of the script reader and its streams.
#include <emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "app/scripted/page_script.h"

namespace {

snapsum::ScriptRun& LastRun() {
    static snapsum::ScriptRun run;
    return run;
}

std::string_view Bytes(const char* at, std::size_t size) {
    return at != nullptr ? std::string_view(at, size) : std::string_view();
}

}  // namespace

extern "C" {

// Plays the script of `scriptSize` bytes at `script` with the page's flags, `argsSize` bytes at
// `args`: bytes and their count, as a file is read, so that a NUL byte is a byte like any other
// and a script of megabytes never passes through the stack. The page puts both in the heap.
// The output is read with snapsum_script_out and snapsum_script_err and their sizes.
EMSCRIPTEN_KEEPALIVE int snapsum_run_script(const char* script, std::size_t scriptSize,
                                            const char* args, std::size_t argsSize) {
    LastRun() = snapsum::RunPageScript(Bytes(script, scriptSize), Bytes(args, argsSize));
    return LastRun().status;
}

EMSCRIPTEN_KEEPALIVE const char* snapsum_script_out() {
    return LastRun().out.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t snapsum_script_out_size() {
    return LastRun().out.size();
}

EMSCRIPTEN_KEEPALIVE const char* snapsum_script_err() {
    return LastRun().err.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t snapsum_script_err_size() {
    return LastRun().err.size();
}

}  // extern "C"
