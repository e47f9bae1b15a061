# The web build's libraries: built to WebAssembly by tools/web-deps into FF_WEB_DEPS, and given
# the names the native build's packages give them.
if(NOT FF_WEB_DEPS)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/web-deps OUTPUT_VARIABLE FF_WEB_DEPS
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(FF_WEB_DEPS ${FF_WEB_DEPS} CACHE PATH "The prefix tools/web-deps installed the web libraries into")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${FF_WEB_DEPS})

add_library(ff_web_bullet INTERFACE)
target_include_directories(ff_web_bullet SYSTEM INTERFACE ${FF_WEB_DEPS}/include/bullet)
target_link_libraries(ff_web_bullet INTERFACE ${FF_WEB_DEPS}/lib/libBulletSoftBody.a ${FF_WEB_DEPS}/lib/libBulletDynamics.a
                                               ${FF_WEB_DEPS}/lib/libBulletCollision.a ${FF_WEB_DEPS}/lib/libLinearMath.a)
add_library(PkgConfig::BULLET ALIAS ff_web_bullet)

add_library(ff_web_sqlite INTERFACE)
target_include_directories(ff_web_sqlite SYSTEM INTERFACE ${FF_WEB_DEPS}/include)
target_link_libraries(ff_web_sqlite INTERFACE ${FF_WEB_DEPS}/lib/libsqlite3.a)
add_library(PkgConfig::SQLITE ALIAS ff_web_sqlite)

add_library(ff_web_headers INTERFACE)
target_include_directories(ff_web_headers SYSTEM INTERFACE ${FF_WEB_DEPS}/include)
add_library(nlohmann_json::nlohmann_json ALIAS ff_web_headers)
add_library(glm::glm ALIAS ff_web_headers)

find_package(absl REQUIRED PATHS ${FF_WEB_DEPS} NO_DEFAULT_PATH)

# The window's libraries: SDL2 (its emscripten video, events and audio), Dear ImGui with the SDL2
# and OpenGL3 backends for GLES3, stb's image reader and writer. WebGL2 stands in for OpenGL.
add_library(ff_web_sdl2 INTERFACE)
target_include_directories(ff_web_sdl2 SYSTEM INTERFACE ${FF_WEB_DEPS}/include/SDL2)
target_link_libraries(ff_web_sdl2 INTERFACE ${FF_WEB_DEPS}/lib/libSDL2.a)
add_library(PkgConfig::SDL2 ALIAS ff_web_sdl2)

add_library(ff_web_imgui INTERFACE)
target_include_directories(ff_web_imgui SYSTEM INTERFACE ${FF_WEB_DEPS}/include/imgui)
target_link_libraries(ff_web_imgui INTERFACE ${FF_WEB_DEPS}/lib/libimgui.a ff_web_sdl2)
add_library(PkgConfig::IMGUI ALIAS ff_web_imgui)

add_library(ff_web_stb INTERFACE)
target_include_directories(ff_web_stb SYSTEM INTERFACE ${FF_WEB_DEPS}/include/stb)
target_link_libraries(ff_web_stb INTERFACE ${FF_WEB_DEPS}/lib/libstb.a)
add_library(PkgConfig::STB ALIAS ff_web_stb)

add_library(ff_web_gl INTERFACE)
target_link_options(ff_web_gl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(OpenGL::GL ALIAS ff_web_gl)
