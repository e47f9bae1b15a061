# Sprite pictures for the web page. librsvg has no WebAssembly build, so every SVG a sprite can
# name (content/sprites/**.svg) is rasterised at build time by rsvg-convert, at the size the
# desktop's SpriteImages makes (longest side kPixels, shape kept, sides rounded to nearest, the
# picture fitted and centred), into <build>/sprite-pictures/<name>.svg.png. The page packs each
# beside its SVG, so the web build finds the picture of P at P + ".png".
#
# Included: ff_sprite_pictures(<target>) adds the rasterising to a target's link.
# Run with -P (SVG, PNG, PIXELS, RSVG_CONVERT set): rasterises one file.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(FF_SPRITE_PICTURES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

  function(ff_sprite_pictures target)
    find_program(FF_RSVG_CONVERT rsvg-convert REQUIRED)
    # The size lives in the rasteriser's header; read it there so the two cannot drift apart.
    file(STRINGS ${CMAKE_SOURCE_DIR}/engine/view/SpriteImages.h pixels_line REGEX "kPixels = [0-9]+")
    if(NOT pixels_line MATCHES "kPixels = ([0-9]+)")
      message(FATAL_ERROR "engine/view/SpriteImages.h: expected 'kPixels = <number>;', the pictures' size")
    endif()
    set(pixels ${CMAKE_MATCH_1})
    set(sprites ${CMAKE_SOURCE_DIR}/content/sprites)
    set(out ${CMAKE_BINARY_DIR}/sprite-pictures)
    file(GLOB_RECURSE svgs CONFIGURE_DEPENDS ${sprites}/*.svg)
    set(pngs "")
    foreach(svg IN LISTS svgs)
      file(RELATIVE_PATH name ${sprites} ${svg})
      set(png ${out}/${name}.png)
      add_custom_command(OUTPUT ${png}
                         COMMAND ${CMAKE_COMMAND} -DRSVG_CONVERT=${FF_RSVG_CONVERT} -DPIXELS=${pixels}
                                 -DSVG=${svg} -DPNG=${png} -P ${FF_SPRITE_PICTURES_SCRIPT}
                         DEPENDS ${svg} ${FF_SPRITE_PICTURES_SCRIPT} ${CMAKE_SOURCE_DIR}/engine/view/SpriteImages.h
                         COMMENT "Rasterising sprites/${name}" VERBATIM)
      list(APPEND pngs ${png})
    endforeach()
    # The folder is packed whole (names may hold spaces), so a picture whose SVG is gone goes too;
    # the glob above brings the configure back when SVGs come and go.
    file(GLOB_RECURSE built ${out}/*)
    foreach(png IN LISTS built)
      if(NOT png IN_LIST pngs)
        file(REMOVE ${png})
      endif()
    endforeach()
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${out}@/content/sprites")
    add_custom_target(${target}_sprite_pictures DEPENDS ${pngs})
    add_dependencies(${target} ${target}_sprite_pictures)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${pngs})
  endfunction()
  return()
endif()

# A length in pixels ("37.795276", "100") as a whole number of millionths.
function(ff_micro text var)
  if(NOT text MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "${SVG}: expected a size in pixels from rsvg-convert, got '${text}'")
  endif()
  set(whole ${CMAKE_MATCH_1})
  string(SUBSTRING "${CMAKE_MATCH_3}000000" 0 6 fraction)
  string(REGEX REPLACE "^0+([0-9])" "\\1" fraction ${fraction})
  math(EXPR micro "${whole} * 1000000 + ${fraction}")
  set(${var} ${micro} PARENT_SCOPE)
endfunction()

# Millionths as a decimal rsvg-convert reads.
function(ff_decimal micro var)
  math(EXPR whole "${micro} / 1000000")
  math(EXPR fraction "${micro} % 1000000 + 1000000")
  string(SUBSTRING ${fraction} 1 6 fraction)
  set(${var} "${whole}.${fraction}" PARENT_SCOPE)
endfunction()

# The document's own size, as librsvg sees it: rsvg-convert's SVG output states it in pixels.
execute_process(COMMAND ${RSVG_CONVERT} -f svg ${SVG} OUTPUT_VARIABLE doc ERROR_VARIABLE why RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${SVG}: rsvg-convert cannot read it: ${why}")
endif()
if(NOT doc MATCHES "<svg[^>]* width=\"([0-9.]+)\" height=\"([0-9.]+)\"")
  message(FATAL_ERROR "${SVG}: expected rsvg-convert to state the picture's width and height")
endif()
ff_micro(${CMAKE_MATCH_1} drawn_w)
ff_micro(${CMAKE_MATCH_2} drawn_h)
if(drawn_w EQUAL 0 OR drawn_h EQUAL 0)
  message(FATAL_ERROR "${SVG}: expected a picture of some size, rsvg-convert finds it empty")
endif()
# The picture's size for the desktop: librsvg states none for a root without both width and height
# or with either in percent, and the desktop then takes it as square.
set(w ${drawn_w})
set(h ${drawn_h})
file(READ ${SVG} head LIMIT 8192)
string(REGEX MATCH "<svg[ \t\r\n][^>]*>" root "${head}")
foreach(side width height)
  if(NOT root MATCHES "[ \t\r\n]${side}[ \t\r\n]*=[ \t\r\n]*[\"']([^\"']*)[\"']" OR CMAKE_MATCH_1 MATCHES "%")
    set(w 1)
    set(h 1)
  endif()
endforeach()
set(longest ${w})
if(h GREATER w)
  set(longest ${h})
endif()
# Rounded to nearest, at least one pixel.
math(EXPR width "(2 * ${PIXELS} * ${w} + ${longest}) / (2 * ${longest})")
math(EXPR height "(2 * ${PIXELS} * ${h} + ${longest}) / (2 * ${longest})")
if(width LESS 1)
  set(width 1)
endif()
if(height LESS 1)
  set(height 1)
endif()
# The drawing fitted into width x height with its shape kept, the spare pixels shared on both sides.
set(left 0)
set(top 0)
math(EXPR across "${width} * ${drawn_h}")
math(EXPR down "${height} * ${drawn_w}")
if(across LESS_EQUAL down)
  math(EXPR top "(${height} * ${drawn_w} - ${drawn_h} * ${width}) * 500000 / ${drawn_w}")
else()
  math(EXPR left "(${width} * ${drawn_h} - ${drawn_w} * ${height}) * 500000 / ${drawn_h}")
endif()
ff_decimal(${left} left)
ff_decimal(${top} top)
get_filename_component(dir ${PNG} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${RSVG_CONVERT} --keep-aspect-ratio --width ${width} --height ${height} --page-width ${width}
                        --page-height ${height} --left ${left} --top ${top} --output ${PNG}.part ${SVG}
                ERROR_VARIABLE why RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${PNG}.part)
  message(FATAL_ERROR "${SVG}: rsvg-convert cannot rasterise it: ${why}")
endif()
file(RENAME ${PNG}.part ${PNG})
