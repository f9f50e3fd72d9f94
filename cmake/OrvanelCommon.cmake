# Settings every Orvanel target shares: language level, warnings, Qt defines, sanitizers.
add_library(orvanel_common INTERFACE)
target_compile_features(orvanel_common INTERFACE cxx_std_20)
target_compile_definitions(orvanel_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
)
target_compile_options(orvanel_common INTERFACE -Wall -Wextra -Wno-unused-parameter)

if(ORVANEL_SANITIZE)
    target_compile_options(orvanel_common INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(orvanel_common INTERFACE -fsanitize=address,undefined)
endif()

if(ORVANEL_FUZZ)
    # Coverage for libFuzzer in every library; the fuzz targets link the fuzzer's own main.
    target_compile_options(orvanel_common INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(orvanel_common INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
endif()

# orvanel_add_library(<name> <sources...>): one static library of a subsystem folder.
function(orvanel_add_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC orvanel_common)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
