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

if(ORVANEL_TSAN)
    # Qt itself is not instrumented: tests/tsan.supp keeps its own internals out of the reports.
    target_compile_options(orvanel_common INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(orvanel_common INTERFACE -fsanitize=thread)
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

# orvanel_forbid_link(<target> <forbidden>): stops the configuration when <target> links
# <forbidden>, directly or through any library it links. Call it once every target exists (the
# end of the top folder, or deferred there).
function(orvanel_forbid_link target forbidden)
    set(queue "${target}")
    set(seen "")
    set(parent_of_${target} "")
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${current}")
        get_target_property(aliased "${current}" ALIASED_TARGET)
        if(aliased)
            set(current_name "${aliased}")
        else()
            set(current_name "${current}")
        endif()
        if(current_name STREQUAL forbidden AND NOT current STREQUAL target)
            set(chain "${current}")
            set(step "${current}")
            while(parent_of_${step})
                set(step "${parent_of_${step}}")
                string(PREPEND chain "${step} -> ")
            endwhile()
            message(FATAL_ERROR "${target} must not link ${forbidden}: ${chain}")
        endif()
        set(items "")
        get_target_property(imported "${current_name}" IMPORTED)
        if(NOT imported)
            get_target_property(direct "${current_name}" LINK_LIBRARIES)
            if(direct)
                list(APPEND items ${direct})
            endif()
        endif()
        get_target_property(interface "${current_name}" INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND items ${interface})
        endif()
        foreach(item IN LISTS items)
            # Generator expressions such as $<LINK_ONLY:Qt6::Widgets> still name targets.
            string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" names "${item}")
            foreach(name IN LISTS names)
                if(TARGET "${name}" AND NOT name IN_LIST seen)
                    if(NOT DEFINED parent_of_${name})
                        set(parent_of_${name} "${current}")
                    endif()
                    list(APPEND queue "${name}")
                endif()
            endforeach()
        endforeach()
    endwhile()
endfunction()
