// Renders one emoji (a UTF-8 sequence, ZWJ sequences included) from a colour
// emoji font into a PNG with a transparent background, cropped to the
// glyph's square. Used by make-resources to draw the avatars.
//
//   emoji_png FONT SEQUENCE OUT.png
#include <cstdio>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FONT SEQUENCE OUT.png\n", argv[0]);
        return 2;
    }
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "emoji_png: %s\n", SDL_GetError());
        return 1;
    }
    // Colour bitmap fonts come in fixed strikes; 109 px is the one the
    // common colour emoji font carries.
    TTF_Font* font = TTF_OpenFont(argv[1], 109);
    if (!font) {
        std::fprintf(stderr, "emoji_png: cannot open %s: %s\n", argv[1], TTF_GetError());
        return 1;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, argv[2], SDL_Color{255, 255, 255, 255});
    if (!s) {
        std::fprintf(stderr, "emoji_png: cannot render: %s\n", TTF_GetError());
        return 1;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba || IMG_SavePNG(rgba, argv[3]) != 0) {
        std::fprintf(stderr, "emoji_png: cannot write %s: %s\n", argv[3], SDL_GetError());
        return 1;
    }
    std::printf("%d %d\n", rgba->w, rgba->h);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
