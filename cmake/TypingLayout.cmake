# The editor's typing layout (src/editor/DocumentLayout) repeats the private text layout code of one
# Qt release step by step, so that typed text lands where Qt's own layout puts it. Another release
# may lay out otherwise, or change the private API it builds on, so the typing layout is built only
# for the Qt it was verified against; other builds give documents Qt's own layout.
# Sets VELMORA_TYPING_LAYOUT_BUILT for src/editor and tests/editor.
set(VELMORA_TYPING_LAYOUT AUTO CACHE STRING
    "The editor's typing layout: AUTO (built on the verified Qt only), ON (forced, after verifying), OFF")
set_property(CACHE VELMORA_TYPING_LAYOUT PROPERTY STRINGS AUTO ON OFF)
set(VELMORA_TYPING_LAYOUT_VERIFIED_QT 6.4.2 CACHE STRING
    "The Qt version the editor's typing layout was verified against (tst_documentlayout passes on it)")
string(TOUPPER "${VELMORA_TYPING_LAYOUT}" typing_layout)
if(NOT typing_layout MATCHES "^(AUTO|ON|OFF)$")
    message(FATAL_ERROR "VELMORA_TYPING_LAYOUT is AUTO, ON or OFF, not \"${VELMORA_TYPING_LAYOUT}\"")
endif()
if(typing_layout STREQUAL "OFF")
    set(VELMORA_TYPING_LAYOUT_BUILT OFF)
    message(STATUS "Editor typing layout: off (VELMORA_TYPING_LAYOUT=OFF); documents use Qt's own layout")
elseif(Qt6Gui_VERSION VERSION_EQUAL VELMORA_TYPING_LAYOUT_VERIFIED_QT)
    set(VELMORA_TYPING_LAYOUT_BUILT ON)
    message(STATUS "Editor typing layout: on (verified against this Qt, ${Qt6Gui_VERSION})")
elseif(typing_layout STREQUAL "ON")
    set(VELMORA_TYPING_LAYOUT_BUILT ON)
    message(WARNING "The editor's typing layout is forced on (VELMORA_TYPING_LAYOUT=ON) for Qt ${Qt6Gui_VERSION}, "
        "but was verified against Qt ${VELMORA_TYPING_LAYOUT_VERIFIED_QT} only. Unless tst_documentlayout passes, "
        "typed text may land where Qt's own layout would not put it.")
else()
    set(VELMORA_TYPING_LAYOUT_BUILT OFF)
    message(WARNING "The editor's typing layout is left out: it repeats Qt's private text layout code and was "
        "verified against Qt ${VELMORA_TYPING_LAYOUT_VERIFIED_QT}, but this is Qt ${Qt6Gui_VERSION}. Documents use "
        "Qt's own layout (correct, but typing in long documents is slower). To use it with this Qt, configure "
        "with -DVELMORA_TYPING_LAYOUT=ON, build and run tst_documentlayout, and when it passes set "
        "VELMORA_TYPING_LAYOUT_VERIFIED_QT=${Qt6Gui_VERSION}.")
endif()
if(VELMORA_TYPING_LAYOUT_BUILT)
    # The Qt it is built for, as QT_VERSION gives it: its source refuses the headers of any other Qt.
    string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" typing_layout_qt "${Qt6Gui_VERSION}")
    math(EXPR VELMORA_TYPING_LAYOUT_QT "(${CMAKE_MATCH_1} << 16) | (${CMAKE_MATCH_2} << 8) | ${CMAKE_MATCH_3}"
        OUTPUT_FORMAT HEXADECIMAL)
endif()
