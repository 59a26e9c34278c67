# Third-party libraries, all from Debian 12 packages (scripts/setup.sh installs them).
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network)
find_package(SQLite3 REQUIRED)
find_package(PROJ CONFIG REQUIRED)
find_package(CURL REQUIRED)
find_package(JPEG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(SPATIALITE REQUIRED IMPORTED_TARGET spatialite)
pkg_check_modules(SHAPELIB REQUIRED IMPORTED_TARGET shapelib)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
# Debian's cpp-httplib is a compiled library whose flags change class layouts:
# everything that includes it must be compiled with these flags.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
