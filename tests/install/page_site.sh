# Sourced by the install and package checks: whether the page of make web
# is built in a site directory, as the install asks for it
# (cmake/page_install.cmake).
page_built() {  # SITE
    [ -f "$1/index.html" ] && compgen -G "$1/*.wasm" >/dev/null
}
# The status by which CTest counts a check as skipped (SKIP_RETURN_CODE).
skipped=77
