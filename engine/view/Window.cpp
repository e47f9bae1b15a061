/*
 * Owns the SDL window, its GL context and the ImGui context, and runs the frame around them. After
 * Open succeeds, each frame calls PumpEvents, which handles input, refreshes the viewports and
 * begins an ImGui frame; the caller draws, and Present renders the UI and swaps the buffers.
 * frameBegun_ links the two ends, so a frame is neither begun twice nor presented without being
 * begun. Presses go straight to the world's UiInput, while keys wait as flags until TakeKey.
 */
#include "engine/view/Window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui/backends/imgui_impl_sdl.h>
#include <stb_image_write.h>

#include "engine/view/Gl.h"
#include "engine/view/WebGlQueries.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui/backends/imgui_impl_opengl3.h>
#else
#include <imgui/backends/imgui_impl_opengl2.h>
#endif

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/UiInput.h"

namespace engine {

namespace {
// Text is drawn from one rasterised size and scaled; a large base keeps big labels sharp.
constexpr float kFontPixels = 64.0f;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// ImGui draws with OpenGL 2 on the desktop and with GLES3 on WebGL2.
#ifdef __EMSCRIPTEN__
bool RendererInit() { return ImGui_ImplOpenGL3_Init("#version 300 es"); }
void RendererShutdown() { ImGui_ImplOpenGL3_Shutdown(); }
void RendererNewFrame() { ImGui_ImplOpenGL3_NewFrame(); }
void RendererDraw(ImDrawData* data) { ImGui_ImplOpenGL3_RenderDrawData(data); }
#else
bool RendererInit() { return ImGui_ImplOpenGL2_Init(); }
void RendererShutdown() { ImGui_ImplOpenGL2_Shutdown(); }
void RendererNewFrame() { ImGui_ImplOpenGL2_NewFrame(); }
void RendererDraw(ImDrawData* data) { ImGui_ImplOpenGL2_RenderDrawData(data); }
#endif
}  // namespace

// Each member is set as soon as its step in Open succeeds, so the destructor can undo a start that
// stopped halfway.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  ImGuiContext* imgui = nullptr;
  bool sdlStarted = false;
  bool backendsStarted = false;
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

// Takes things down in reverse order. The renderer frees its GL objects, so it must shut down
// while the GL context exists, and both backends must go before the ImGui context they are
// attached to.
Window::~Window() {
  if (impl_->backendsStarted) {
    if (frameBegun_) ImGui::EndFrame();
    RendererShutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  if (impl_->imgui) ImGui::DestroyContext(impl_->imgui);
#ifdef __EMSCRIPTEN__
  // The page outlives the run: SDL would size the canvas to nothing, and the last frame shown
  // (a win screen, the frame --frames stopped at) would be gone. Only its event handlers go, so
  // no tap calls into a runtime that has ended.
  emscripten_html5_remove_all_event_listeners();
#else
  if (impl_->gl) SDL_GL_DeleteContext(impl_->gl);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->sdlStarted) SDL_Quit();
#endif
}

bool Window::isOpen() const { return impl_->window != nullptr; }

// Returns false with a message in error when a step fails. What was already created stays in impl_
// for the destructor to release.
bool Window::Open(const Settings& settings, std::string& error) {
  settings_ = settings;
#ifdef __EMSCRIPTEN__
  // Under Node.js SDL would stop at the first browser object it looks for.
  if (!EM_ASM_INT({ return typeof document != "undefined"; })) {
    error = "cannot open a display (not in a web page)";
    return false;
  }
#endif
  // SDL_Quit is owed only after this succeeds, which sdlStarted records.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a display: ") + SDL_GetError();
    return false;
  }
  impl_->sdlStarted = true;
  // With no display SDL falls back to drawing nowhere; a window nobody can see is only
  // wanted when asked for by name (SDL_VIDEODRIVER=offscreen, for unattended checks).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // The null test on asked has to come first, because comparing a std::string with a null pointer
  // is undefined.
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    error = "cannot open a display (no X11 or Wayland display found)";
    return false;
  }
#ifdef __EMSCRIPTEN__
  // WebGL2 corresponds to OpenGL ES 3.0, which matches the "#version 300 es" shaders given to
  // ImGui.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
#endif
  // Attributes affect windows and contexts created after them, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int width = settings.width, height = settings.height;
  // If either side is missing, both are chosen to fit the display. The usable area leaves out bars
  // and docks; when SDL cannot tell it, the full display bounds serve instead.
  if (width <= 0 || height <= 0) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const Vec2 fit = FitWindowToDisplay({usable.w, usable.h}, settings.canvasSize);
    width = static_cast<int>(fit.x);
    height = static_cast<int>(fit.y);
  }
  impl_->window =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  fullscreen_ = settings.fullscreen;
  if (!impl_->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  impl_->gl = SDL_GL_CreateContext(impl_->window);
  if (!impl_->gl) {
    error = std::string("cannot create an OpenGL 2.1 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->gl);
  // Asks for swaps in step with the display's refresh. The result is ignored, so a driver that
  // refuses just runs without it.
  SDL_GL_SetSwapInterval(1);
  AnswerGlQueriesOnThePage();

  IMGUI_CHECKVERSION();
  impl_->imgui = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the window layout is worth keeping between runs
  io.LogFilename = nullptr;
  // With an error code, exists reports trouble as false instead of throwing, and ImGui's built-in
  // font takes over.
  std::error_code ec;
  if (std::filesystem::exists(kFontFile, ec)) io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels);
  if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
  ImGui_ImplSDL2_InitForOpenGL(impl_->window, impl_->gl);
  RendererInit();
  impl_->backendsStarted = true;
  // Makes the viewports valid before the first PumpEvents, which may map a press before it
  // refreshes them.
  UpdateViewports();
  return true;
}

// Mouse positions come in window units but GL draws in framebuffer pixels, and the two differ on
// high-density displays: an 800 by 600 window may have a 1600 by 1200 framebuffer. Hence two
// viewports are fitted to the same canvas.
void Window::UpdateViewports() {
  int w = 0, h = 0, fw = 0, fh = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  SDL_GL_GetDrawableSize(impl_->window, &fw, &fh);
  viewport_ = CanvasViewport::Fit({w, h}, settings_.canvasSize);
  framebufferViewport_ = CanvasViewport::Fit({fw, fh}, settings_.canvasSize);
  framebufferSize_ = {fw, fh};
}

void Window::PressAt(World& world, Vec2 windowPixel) {
  // A press on the inspector's panels is the designer's, not the game's.
  if (ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse) return;
  // ToCanvas gives no point for some positions, and such a press is dropped.
  if (auto point = viewport_.ToCanvas(windowPixel)) UiInput::Of(world).Press(*point);
}

// Returns false once closing is requested, but still empties the queue and begins the frame, so
// Present stays valid after it. Calling it again before Present handles new events within the
// frame already begun.
bool Window::PumpEvents(World& world) {
  if (!isOpen()) return false;
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // ImGui gets each event before the game does, including those the switch below ignores.
    ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Touches also arrive as synthetic mouse presses; the finger event already counted.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          PressAt(world, {e.button.x, e.button.y});
        break;
      case SDL_KEYDOWN: {
        // Holding a key down sends repeats; skipping them makes a held key act once.
        if (e.key.repeat) break;
        const SDL_Keycode k = e.key.keysym.sym;
        const bool typing = ImGui::GetIO().WantTextInput;
        // The function keys and Pause work at any time. P and the full stop are also characters,
        // so they are ignored while an ImGui text field has the keyboard.
        if (k == SDLK_F1) keys_[static_cast<int>(Key::Inspector)] = true;
        else if (k == SDLK_F5) keys_[static_cast<int>(Key::Reload)] = true;
        else if (k == SDLK_F11) keys_[static_cast<int>(Key::FullScreen)] = true;
        else if (k == SDLK_PAUSE || (k == SDLK_p && !typing)) keys_[static_cast<int>(Key::Pause)] = true;
        else if (k == SDLK_PERIOD && !typing) keys_[static_cast<int>(Key::Step)] = true;
        break;
      }
      // SDL gives finger positions as fractions of the window, so x = 0.5 in an 800 wide window is
      // 400.
      case SDL_FINGERDOWN: {
        int w = 0, h = 0;
        SDL_GetWindowSize(impl_->window, &w, &h);
        PressAt(world, {e.tfinger.x * w, e.tfinger.y * h});
        break;
      }
      default: break;
    }
  }
  // Done after the events so that a resize among them already counts for this frame's drawing.
  UpdateViewports();
  if (!frameBegun_) {
    // The backends pass the size, time and input to ImGui, so they must run before
    // ImGui::NewFrame.
    RendererNewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    frameBegun_ = true;
  }
  return open;
}

// Queues a left press and its release, which the next PumpEvents treats like real ones. The
// release matters to ImGui, which would otherwise see the button held down. False means the window
// is not open or SDL did not take an event.
bool Window::PushMouseClick(Vec2 windowPixel) {
  if (!isOpen()) return false;
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(impl_->window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(windowPixel.x);
    e.button.y = static_cast<Sint32>(windowPixel.y);
    if (SDL_PushEvent(&e) != 1) return false;
  }
  return true;
}

// Reading a key clears it, so a press is acted on once. Several presses between two calls count as
// one.
bool Window::TakeKey(Key key) {
  bool& k = keys_[static_cast<int>(key)];
  const bool was = k;
  k = false;
  return was;
}

void Window::SetFullscreen(bool on) {
  if (!isOpen()) return;
  // fullscreen_ changes only when SDL agrees, so it keeps telling the real state after a refusal.
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

Vec2 Window::size() const {
  int w = 0, h = 0;
  if (isOpen()) SDL_GetWindowSize(impl_->window, &w, &h);
  return {w, h};
}

// Returns tightly packed RGB rows, top row first, in the framebuffer size found by the last
// UpdateViewports. The result is empty when a side is zero. Call it before the buffers are
// swapped.
std::vector<unsigned char> Window::ReadPixels(int& width, int& height) const {
  width = static_cast<int>(framebufferSize_.x);
  height = static_cast<int>(framebufferSize_.y);
  std::vector<unsigned char> pixels(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) *
                                    3);
  if (pixels.empty()) return pixels;
  // GL pads rows to 4 bytes by default: a width of 5 needs 15 bytes but would be written as 16,
  // shifting the rows and running past the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
  // WebGL reads the canvas only as RGBA.
  std::vector<unsigned char> rgba(pixels.size() / 3 * 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (size_t i = 0, n = pixels.size() / 3; i < n; ++i) std::copy_n(&rgba[i * 4], 3, &pixels[i * 3]);
#else
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
#endif
  // GL rows start at the bottom.
  const size_t row = static_cast<size_t>(width) * 3;
  // Swaps row y with row height - 1 - y up to the middle. With height 5, rows 0 and 4 and rows 1
  // and 3 change places, and row 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<long>(y * row), pixels.begin() + static_cast<long>((y + 1) * row),
                     pixels.begin() + static_cast<long>((height - 1 - y) * row));
  return pixels;
}

void Window::Present() {
  if (!isOpen() || !frameBegun_) return;
  // Render also ends the ImGui frame, so the flag is dropped and the next PumpEvents can begin a
  // new one.
  ImGui::Render();
  frameBegun_ = false;
  glViewport(0, 0, static_cast<GLsizei>(framebufferSize_.x), static_cast<GLsizei>(framebufferSize_.y));
  RendererDraw(ImGui::GetDrawData());
  if (!capturePath_.empty()) Capture();  // the back buffer is undefined after the swap
  // Runs after the capture, so whatever it draws is shown on screen but is not in the saved
  // picture.
  if (afterDraw_) afterDraw_();
  SDL_GL_SwapWindow(impl_->window);
}

void Window::Capture() {
  // Taking the path out makes a request good for one frame. The clear is needed because a
  // moved-from string may still hold text.
  const std::string path = std::move(capturePath_);
  capturePath_.clear();
  int w = 0, h = 0;
  const std::vector<unsigned char> pixels = ReadPixels(w, h);
  const bool ok = w > 0 && h > 0 && stbi_write_png(path.c_str(), w, h, 3, pixels.data(), w * 3) != 0;
  // An empty captureError_ means the last capture was written; a framebuffer without size counts
  // as a failure too.
  captureError_ = ok ? "" : path + ": cannot write the PNG file";
}

}  // namespace engine
