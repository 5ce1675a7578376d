// The page's script player, a module of its own that the page loads only when a script is
// played: each script on a fresh headless session, as `snapsum script` plays it. The game's own
// module stays free of the script reader and its streams.
#include <emscripten.h>

#include <string>

#include "app/page_script.h"

namespace {

snapsum::ScriptRun& LastRun() {
    static snapsum::ScriptRun run;
    return run;
}

}  // namespace

extern "C" {

// Plays `script` with the page's flags `args`; the output is read with snapsum_script_out and
// snapsum_script_err.
EMSCRIPTEN_KEEPALIVE int snapsum_run_script(const char* script, const char* args) {
    LastRun() =
        snapsum::RunPageScript(script != nullptr ? script : "", args != nullptr ? args : "");
    return LastRun().status;
}

EMSCRIPTEN_KEEPALIVE const char* snapsum_script_out() {
    return LastRun().out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* snapsum_script_err() {
    return LastRun().err.c_str();
}

}  // extern "C"
