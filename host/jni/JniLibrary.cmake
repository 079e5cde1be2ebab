# The JNI host for an Android activity (host/jni/) and the game's shared library libtirimo.so, built
# where a JDK is found. The host needs only the JNI headers; its tests also link the JDK's VM and
# start it in-process. The headers and the VM are taken from the JDK whose javac is found, so the
# stand-in classes and the VM agree.
#
# libtirimo.so (target tirimo_android) holds the whole game: the JNI host, the game and the engine.
# In an Android project it goes to app/src/main/jniLibs/<abi>/libtirimo.so (jniLibs/arm64-v8a/,
# jniLibs/x86_64/, ...), and the activity loads it before its first native call with
#     static { System.loadLibrary("tirimo"); }
# which runs JNI_OnLoad: it keeps the VM, resolves the host classes and registers the natives.
# Here the build puts it in <build>/jni/, the folder test_jni hands its VM as java.library.path.
find_package(Java 11 COMPONENTS Development)
if(Java_FOUND AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  get_filename_component(tirimo_javac ${Java_JAVAC_EXECUTABLE} REALPATH)
  get_filename_component(JAVA_HOME ${tirimo_javac}/../.. ABSOLUTE)
endif()
if(Java_FOUND)
  find_package(JNI COMPONENTS JVM)
endif()
if(NOT (Java_FOUND AND JNI_FOUND))
  message(STATUS "No JDK with JNI headers found: the JNI host, libtirimo.so and their tests are not built")
  return()
endif()

file(GLOB jni_host_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/jni/*.cpp)
add_library(tirimo_host_jni OBJECT ${jni_host_srcs})
target_include_directories(tirimo_host_jni PUBLIC ${CMAKE_SOURCE_DIR} ${JNI_INCLUDE_DIRS})
target_link_libraries(tirimo_host_jni PUBLIC tirimo_host)

# The project's static libraries `root` stands on (itself included), followed through INTERFACE
# libraries such as `engine`; imported libraries (SDL, zlib, ...) are left to the linker.
function(tirimo_static_libraries_under root out)
  set(visited "")
  set(libraries "")
  set(pending ${root})
  while(pending)
    list(POP_FRONT pending t)
    if(NOT TARGET ${t} OR t IN_LIST visited)
      continue()  # also skips generator expressions and linker flags
    endif()
    list(APPEND visited ${t})
    get_target_property(imported ${t} IMPORTED)
    get_target_property(type ${t} TYPE)
    if(imported)
      continue()
    elseif(type STREQUAL "STATIC_LIBRARY")
      list(APPEND libraries ${t})
      get_target_property(deps ${t} LINK_LIBRARIES)
    elseif(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
    else()
      continue()
    endif()
    if(deps)
      list(APPEND pending ${deps})
    endif()
  endwhile()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()
tirimo_static_libraries_under(tirimo_game tirimo_game_libraries)

# Every object of those libraries goes in, not only those the JNI host reaches: the VM finds
# JNI_OnLoad and the natives by name, and whatever starts the game (the activity's side on a phone,
# test_jni here) needs all of it. Linking the libraries as well only brings their dependencies
# (SDL, zlib, ...): each of their members is in already, so none is pulled in a second time.
#
# The dynamic symbol table holds JNI_OnLoad and the Java_io_github_tirimo_TirimoUtils_* natives,
# and, at the default visibility, the game's and the engine's C++ symbols and globals: test_jni
# links against those to drive the game in the library. A version script that exported only the
# JNI entries would leave that program nothing to link.
set(tirimo_game_objects "")
foreach(lib ${tirimo_game_libraries})
  list(APPEND tirimo_game_objects $<TARGET_OBJECTS:${lib}>)
endforeach()
add_library(tirimo_android SHARED ${tirimo_game_objects})
target_link_libraries(tirimo_android PRIVATE tirimo_host_jni tirimo_game)  # the host's objects too
set_target_properties(tirimo_android PROPERTIES
  OUTPUT_NAME tirimo
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/jni)
# A program that links the library (test_jni) compiles against the headers of what it holds and
# links the library alone: linking the static libraries too would give it a second game.
foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
  set_property(TARGET tirimo_android APPEND PROPERTY INTERFACE_${property}
    $<TARGET_PROPERTY:tirimo_host_jni,INTERFACE_${property}>
    $<TARGET_PROPERTY:tirimo_game,INTERFACE_${property}>)
endforeach()

# Code in a shared library must be position-independent. The desktop program links the same
# static libraries, so -fPIC replaces Debian's default -fPIE there; without semantic interposition
# (no one replaces the game's functions at load time) the compiler still inlines and calls
# directly as it does for the program, which runs as fast as before.
foreach(lib tirimo_host_jni ${tirimo_game_libraries})
  set_target_properties(${lib} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${lib} PRIVATE -fno-semantic-interposition)
endforeach()
