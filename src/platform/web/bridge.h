// The page's side of the web front end: the functions of library.js (canvas, sound, store,
// links, console and the browser's timers) that the C++ side calls. Colours are packed as
// 0xRRGGBBAA; texts are UTF-8 with their length in bytes.
#pragma once

#include <cstdint>

extern "C" {

// The canvas, for one frame: cleared to `backdrop`, then clipped to the layout canvas at
// (x, y, width, height) pixels, drawn in layout units mapped by `scale` and the offset.
void snapsum_js_begin_frame(float x, float y, float width, float height, float scale,
                            std::uint32_t backdrop);
void snapsum_js_end_frame();
void snapsum_js_rounded_rect(float x, float y, float width, float height, float radius,
                             std::uint32_t colour);
void snapsum_js_circle(float x, float y, float radius, std::uint32_t colour);
void snapsum_js_arc(float x, float y, float radius, float from, float to, float thickness,
                    std::uint32_t colour, int roundCap);
// `points` holds x, y pairs.
void snapsum_js_polygon(const float* points, int count, std::uint32_t colour);
void snapsum_js_polyline(const float* points, int count, float thickness, std::uint32_t colour,
                         int roundCap, int closed);
// The advance width in pixels of a line at `pixels` per em.
float snapsum_js_text_width(const char* text, int length, int pixels, int bold);
// Above and below the baseline, in ems, of a face.
float snapsum_js_font_ascent(int bold);
float snapsum_js_font_descent(int bold);
// One line whose top-left corner is at (x, y) pixels, at `pixels` per em scaled by `scale`.
void snapsum_js_text(const char* text, int length, float x, float y, int pixels, float scale,
                     std::uint32_t colour, int bold);

// Web Audio. Returns the sample rate of the page's audio context, or 0 without one. At most
// `voices` effects play at once: the oldest gives way to a new one, as in the desktop's mixer.
int snapsum_js_audio_open(int voices);
void snapsum_js_audio_effect(int effect, const float* samples, int count);
void snapsum_js_audio_play(int effect);
void snapsum_js_audio_volume(float volume);
// The page's audio starts suspended until the player touches it: resumed on every press, before
// that press's sound is played. A sound asked for while the context is not running waits for it
// to run (its resume), and is played whole then.
void snapsum_js_audio_resume();
// The output woken now, where it sleeps: sounds are about to come without a press.
void snapsum_js_audio_wake();
// The output put to sleep (its context suspended), unless the browser is found not to resume it
// without a press (the first sleep finds out): there it stays awake rather than lose a sound.
void snapsum_js_audio_sleep();
// snapsum_audio_quiet after `ms`, in place of any earlier; none when `ms` is negative.
void snapsum_js_audio_sleep_in(double ms);

// IndexedDB: writes go through at once, without waiting. A raise keeps the larger of the stored
// value and `value` in one transaction; once it is done it tells snapsum_store_settled under
// `raise` what it found under the key (or snapsum_store_unsettled, when it failed), and when it
// wrote, the other pages of the game. Returns 0 when no transaction could be made (no lasting
// store), and nothing is told.
void snapsum_js_store_put(const char* key, int length, std::int32_t value);
int snapsum_js_store_raise(const char* key, int length, std::int32_t value, double raise);
// Moves the value under `key`, which the game cannot read, to the setAside store in one
// transaction, with one line on the console. Every write sets such a value aside the same way
// before it writes (snapsum_store_problem decides).
void snapsum_js_store_set_aside(const char* key, int length);

// navigator.vibrate(ms), where the browser has it.
void snapsum_js_vibrate(int ms);

void snapsum_js_open_url(const char* url, int length);
void snapsum_js_console_log(const char* line, int length);
void snapsum_js_console_warn(const char* line, int length);

// The browser's timers: snapsum_frame on the next animation frame, snapsum_timer after `ms`.
void snapsum_js_request_frame();
void snapsum_js_cancel_frame();
void snapsum_js_set_timer(double ms);
void snapsum_js_clear_timer();
// After a frame was drawn: the count of frames run so far.
void snapsum_js_presented(double frames);

// The accessibility layer beside the canvas, after a frame that changed what it shows: its items
// in reading order between begin and end. `kind` 0 is a heading, 1 a text, 2 a button, 3 the
// layer's switch of more time (`checked` when on; the page turns it with snapsum_set_more_time);
// `target` is the path of the item's node, or for a button of the layer alone (`isKey`) the key
// name its press hands back (snapsum_reader_press); `description` is what a button says after
// its name when it has the focus ("" for nothing); the rectangle is in canvas pixels. `screen`
// names what is up: a new one moves the focus to the button whose node is at `focus` (the one
// Enter presses there), or to its first button where `focus` is empty.
void snapsum_js_reader_begin();
void snapsum_js_reader_item(int kind, const char* target, int targetLength, int isKey,
                            const char* text, int textLength, float x, float y, float width,
                            float height, int takesPress, const char* description,
                            int descriptionLength, int checked);
void snapsum_js_reader_end(const char* screen, int length, const char* focus, int focusLength);
// An announcement, after the wake's items: said by the focus where it has just landed on the
// button whose node is at `button`, by the live region otherwise.
void snapsum_js_reader_announce(const char* text, int length, const char* button, int buttonLength);

}  // extern "C"
