# libogg and libvorbis cross-built by scripts/lib/build-deps.sh into
# KV_DEPS_PREFIX (static libraries and headers).
set(KV_DEPS_PREFIX "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Prefix of the cross-built Ogg Vorbis libraries")
if(NOT EXISTS "${KV_DEPS_PREFIX}/lib/libvorbisfile.a")
    message(FATAL_ERROR "Ogg Vorbis for Windows not found in ${KV_DEPS_PREFIX}: run scripts/lib/build-deps.sh")
endif()
foreach(lib ogg vorbis vorbisfile)
    add_library(kv_${lib} STATIC IMPORTED GLOBAL)
    set_target_properties(kv_${lib} PROPERTIES
        IMPORTED_LOCATION "${KV_DEPS_PREFIX}/lib/lib${lib}.a"
        INTERFACE_INCLUDE_DIRECTORIES "${KV_DEPS_PREFIX}/include")
endforeach()
set_property(TARGET kv_vorbis APPEND PROPERTY INTERFACE_LINK_LIBRARIES kv_ogg)
set_property(TARGET kv_vorbisfile APPEND PROPERTY INTERFACE_LINK_LIBRARIES kv_vorbis)
