// The browser build's decimal conversions (scene/browser_numbers.h): JavaScript's Number, which
// every engine reads and writes correctly rounded.
mergeInto(LibraryManager.library, {
  snapsum_js_number: function (text, length) {
    return Number(UTF8ToString(text, length));
  },
  snapsum_js_shortest: function (value, out) {
    stringToUTF8(Math.abs(value).toExponential(), out, 32);
  },
});
