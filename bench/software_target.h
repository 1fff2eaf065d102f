/*
 * Owns an off-screen surface and the renderer that draws into its pixels, and lends out the
 * renderer for as long as the object lives.
 */
#pragma once

// A 640 x 960 software renderer with the font library started: what the window draws, without a
// display.

#include <SDL.h>
#include <SDL_ttf.h>

#include <stdexcept>

#include "device/letterbox.h"

namespace bench {

class SoftwareTarget {
public:
    SoftwareTarget() {
        if (TTF_Init() != 0) {
            throw std::runtime_error(TTF_GetError());
        }
        surface_ = SDL_CreateRGBSurfaceWithFormat(
            0, platform::layout_width, platform::layout_height, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        // A failed surface ends here too: SDL makes no renderer from a null one.
        if (renderer_ == nullptr) {
            throw std::runtime_error(SDL_GetError());
        }
    }
    // The renderer goes before the surface it draws into. Anything holding fonts or textures made
    // with this target must be destroyed first, so declare it after the target.
    ~SoftwareTarget() {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        TTF_Quit();
    }
    // A copy would free the same renderer and surface twice.
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace bench
