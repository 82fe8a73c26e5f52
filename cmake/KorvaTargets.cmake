# korva_add_plugin(<short name> [LINK_COMMON] [LINK_OPENCV] [KIT <part>...] SOURCES ...)
# Builds korvadesk.graphics.transformations.<short name> as an unversioned
# module library in the plugins folder beside the program. A plug-in that
# links the shared library finds it one folder up. The shared plug-in frame
# (plugins/frame) is on the include path of every plug-in, and so are the
# shared library's headers, for the header-only parts the frame takes from
# it (the number fields' cap); a plug-in that does not link the library uses
# nothing else of it. Every plug-in target is listed in the global property KORVA_PLUGIN_TARGETS. KIT links the
# kit's compiled parts (korva.pluginkit.<part>, see plugins/frame).
function(korva_add_plugin name)
    cmake_parse_arguments(P "LINK_COMMON;LINK_OPENCV" "" "KIT;SOURCES" ${ARGN})
    set(target korvadesk.graphics.transformations.${name})
    add_library(${target} MODULE ${P_SOURCES})
    set_target_properties(${target} PROPERTIES
        PREFIX "lib"
        LIBRARY_OUTPUT_DIRECTORY ${KORVA_PLUGIN_DIR}
        BUILD_RPATH "$ORIGIN/.."
        INSTALL_RPATH "$ORIGIN/..")
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/fntgenerator/plugin ${CMAKE_SOURCE_DIR}/plugins/frame
        ${CMAKE_SOURCE_DIR}/common)
    set_property(GLOBAL APPEND PROPERTY KORVA_PLUGIN_TARGETS ${target})
    target_link_libraries(${target} PRIVATE Qt5::Widgets)
    if(P_LINK_COMMON)
        target_link_libraries(${target} PRIVATE korvadesk.common)
    endif()
    if(P_LINK_OPENCV)
        target_link_libraries(${target} PRIVATE korva::opencv)
    endif()
    foreach(part ${P_KIT})
        target_link_libraries(${target} PRIVATE korva.pluginkit.${part})
    endforeach()
endfunction()
