#include "platform/sdl/text_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <utility>

namespace snapsum {

namespace {

// Rendered lines kept at most, and their pixels' bytes; the least recently drawn go first.
constexpr std::size_t kTextCapacity = 256;
constexpr std::size_t kTextBytes = 512 * 1024;

std::size_t Bytes(const CachedText& text) {
    return static_cast<std::size_t>(text.width) * static_cast<std::size_t>(text.height) * 4;
}

}  // namespace

std::optional<TextCache> TextCache::Open(SDL_Renderer& renderer, const FontFiles& fonts,
                                         std::string& error) {
    const auto open = [&error](const std::string& file) {
        FontPtr font(TTF_OpenFont(file.c_str(), 32));
        if (!font) {
            error = "cannot open the font " + file + ": " + TTF_GetError();
        } else {
            // Unhinted: FreeType's light hinting made the first text of each face cost as much
            // again (the start's first frame), for a difference nobody sees at these sizes.
            TTF_SetFontHinting(font.get(), TTF_HINTING_NONE);
        }
        return font;
    };
    FontPtr regular = open(fonts.regular);
    if (!regular) {
        return std::nullopt;
    }
    const bool fakeBold = fonts.bold.empty();
    FontPtr bold = open(fakeBold ? fonts.regular : fonts.bold);
    if (!bold) {
        return std::nullopt;
    }
    if (fakeBold) {
        TTF_SetFontStyle(bold.get(), TTF_STYLE_BOLD);
    }
    return TextCache(renderer, std::move(regular), std::move(bold));
}

TextCache::TextCache(SDL_Renderer& renderer, FontPtr regular, FontPtr bold)
    : renderer_(&renderer), regular_(std::move(regular)), bold_(std::move(bold)) {}

TextCache::Block TextCache::Lines(std::string_view text, Size size, bool bold, SDL_Color ink) {
    Block block;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t to = std::min(text.find('\n', from), text.size());
        const Line line = Find(text.substr(from, to - from), size, bold, ink);
        if (line.text == nullptr) {
            block.lines.clear();
            return block;
        }
        block.lines.push_back(line);
        from = to + 1;
    }
    return block;
}

TextCache::Line TextCache::Find(std::string_view line, Size size, bool bold, SDL_Color ink) {
    if (line.empty()) {
        line = " ";
    }
    // A text being scaled by an animation is drawn from its rasterisation at the size it rests
    // at, scaled; it is rasterised at the size it is drawn once that size holds for two frames.
    if (const CachedText* found =
            Rasterise(line, size.pixels, bold, ink, size.rest == size.pixels)) {
        return {found, 1.0f};
    }
    const float factor = size.exact / static_cast<float>(size.rest);
    return {size.rest <= kLargest ? Rasterise(line, size.rest, bold, ink, true) : nullptr, factor};
}

const CachedText* TextCache::Rasterise(std::string_view text, int pixels, bool bold,
                                       SDL_Color colour, bool now) {
    // Made in a buffer kept between calls: every text drawn looks itself up each frame.
    std::string& key = key_;
    key.assign(text);
    key += '\n';
    key += std::to_string(pixels);
    key += bold ? 'b' : 'r';
    for (const Uint8 channel : {colour.r, colour.g, colour.b}) {
        key += ',';
        key += std::to_string(channel);
    }
    if (auto found = texts_.find(key); found != texts_.end()) {
        found->second.lastUsed = frame_;
        return &found->second;
    }
    if (!wanted_.Want(key) && !now) {
        return nullptr;
    }
    TTF_Font* font = bold ? bold_.get() : regular_.get();
    if (TTF_SetFontSize(font, pixels) != 0) {
        return nullptr;
    }
    const std::string line(text);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), colour);
    if (surface == nullptr) {
        return nullptr;
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface));
    const int width = surface->w;
    const int height = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    auto [entry, added] =
        texts_.emplace(key, CachedText{std::move(texture), width, height, frame_, nextSerial_++});
    bytes_ += Bytes(entry->second);
    return &entry->second;
}

void TextCache::EndFrame() {
    wanted_.EndFrame();
    if (bytes_ <= kTextBytes && texts_.size() <= kTextCapacity) {
        return;
    }
    // The least recently drawn go first, down to three quarters of the budget; none drawn in
    // this frame.
    std::vector<std::pair<std::uint64_t, const std::string*>> byAge;
    byAge.reserve(texts_.size());
    for (const auto& [key, entry] : texts_) {
        byAge.emplace_back(entry.lastUsed, &key);
    }
    std::sort(byAge.begin(), byAge.end());
    std::vector<std::string> gone;
    std::size_t bytes = bytes_;
    std::size_t count = texts_.size();
    for (const auto& [used, key] : byAge) {
        if ((bytes <= kTextBytes * 3 / 4 && count <= kTextCapacity * 3 / 4) || used == frame_) {
            break;
        }
        bytes -= Bytes(texts_.at(*key));
        --count;
        gone.push_back(*key);
    }
    for (const std::string& key : gone) {
        texts_.erase(key);
    }
    bytes_ = bytes;
}

void TextCache::Forget() {
    texts_.clear();
    bytes_ = 0;
}

}  // namespace snapsum
