# shellcheck shell=bash
# Sourced: sets IM to ImageMagick's command, `magick` where ImageMagick 7 is
# installed (Debian 13), `convert-im6.q16` where it is version 6 (Debian 12). A
# plain `convert` earlier on the PATH may not be ImageMagick at all, so neither
# is looked up by name alone.
if [ -x /usr/bin/magick ]; then
  IM=/usr/bin/magick
else
  IM=/usr/bin/convert-im6.q16
fi
