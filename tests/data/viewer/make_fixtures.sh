#!/usr/bin/env bash
# Makes the viewer's test images in the folder given (default: the current one) with
# ImageMagick's convert, libtiff's tiffcp and ppm2tiff and netpbm. Nothing here is made by our code.
#   bw_g4.tif        1-bit drawing, CCITT Group 4, 200 dpi
#   bw_g3.tif        the same, CCITT Group 3
#   bw_tiled.tif     the same, in 64x64 tiles (libtiff's tiffcp)
#   rgb_lzw.tif      RGB, LZW
#   rgb_jpeg.tif     RGB, JPEG inside TIFF
#   gray8.tif        8-bit grey, Deflate
#   palette8.tif     8-bit palette
#   multi3_g3.tif    three 1-bit pages, Group 3, each page a different drawing
#   multi3_g4.tif    the same pages, Group 4
#   multi2_rgb.tif   two RGB pages
#   picture.png      RGB PNG
#   damaged.tif      bw_g4.tif cut after 300 bytes
#   not_an_image.tif plain text with a .tif name
#   ref_*.ppm        the lossless pages as ImageMagick decodes them
#   a0_g4.tif        (only with "a0") an A0 drawing at 400 dpi, 13244 x 18725, Group 4
set -euo pipefail
out=${1:-.}
mkdir -p "$out"
cd "$out"
# Without the tools the viewer's tests skip, saying why; the build goes on.
for tool in convert tiffcp ppm2tiff pnmenlarge pamcut; do
  command -v "$tool" >/dev/null || { echo "make_fixtures: $tool is not installed (scripts/setup installs it)" >&2; exit 0; }
done

drawing() { # drawing <variant> <output options...>
  local v=$1; shift
  convert -size 640x480 xc:white -fill none -stroke black -strokewidth 3 \
    -draw "rectangle 20,20 619,459" -draw "line 20,20 $((100 + v * 150)),459" \
    -draw "circle 320,240 320,$((100 + v * 30))" -monochrome -density 200 -units PixelsPerInch "$@"
}

drawing 0 -compress Group4 bw_g4.tif
drawing 0 -compress Fax bw_g3.tif
tiffcp -t -w 64 -l 64 bw_g4.tif bw_tiled.tif
convert -size 300x200 gradient:red-blue -fill yellow -draw "rectangle 30,30 120,90" -depth 8 -type TrueColor -compress LZW rgb_lzw.tif
convert -size 300x200 gradient:red-blue -depth 8 -type TrueColor -compress JPEG rgb_jpeg.tif
convert -size 256x100 gradient:black-white -depth 8 -type Grayscale -compress Zip gray8.tif
convert -size 200x100 plasma:fractal -seed 7 -colors 64 -depth 8 -type Palette -compress None palette8.tif 2>/dev/null \
  || convert -size 200x100 gradient:green-red -colors 16 -type Palette palette8.tif
for v in 1 2 3; do drawing "$v" "page$v.pbm"; done
convert page1.pbm page2.pbm page3.pbm -density 200 -units PixelsPerInch -compress Fax multi3_g3.tif
convert page1.pbm page2.pbm page3.pbm -density 200 -units PixelsPerInch -compress Group4 multi3_g4.tif
rm -f page1.pbm page2.pbm page3.pbm
convert -size 120x80 gradient:red-blue gradient:green-yellow -depth 8 -type TrueColor -compress LZW multi2_rgb.tif
convert -size 64x48 gradient:orange-purple png24:picture.png
head -c 300 bw_g4.tif > damaged.tif
echo "this is not a picture" > not_an_image.tif

# Reference pixels as ImageMagick decodes them, for the lossless files: ref_<name>_<page>.ppm.
for f in bw_g4 bw_g3 bw_tiled rgb_lzw gray8 palette8; do
  convert "$f.tif[0]" -depth 8 -type TrueColor "ppm:ref_${f}_0.ppm"
done
for p in 0 1 2; do convert "multi3_g4.tif[$p]" -depth 8 -type TrueColor "ppm:ref_multi3_g4_$p.ppm"; done

if [ "${2:-}" = "a0" ] && [ ! -s a0_g4.tif ]; then
  # ImageMagick refuses pictures above 16384 pixels a side, so the drawing is made at a
  # quarter of its size, enlarged four times by netpbm's pnmenlarge and encoded in
  # Group 4 by libtiff's ppm2tiff.
  mvg="rectangle 40,40 3270,4640"
  for i in $(seq 0 150); do
    mvg="$mvg line $((80 + i * 20)),80 $((80 + i * 20)),900 line 80,$((1000 + i * 22)) 3200,$((1100 + i * 22))"
    mvg="$mvg circle $((300 + (i % 10) * 280)),$((4400 - (i / 10) * 80)) $((330 + (i % 10) * 280)),$((4400 - (i / 10) * 80))"
  done
  txt=""
  for r in $(seq 0 40); do
    txt="$txt text 100,$((3600 - r * 10)) 'DIM $r  R12.5  M8x1.25  PCD 340 +0.02/-0.01  SECTION A-A  DETAIL $r'"
  done
  convert -size 3311x4682 xc:white +antialias -fill none -stroke black -strokewidth 1 -draw "$mvg" \
    -fill black -stroke none -font "$(fc-match -f "%{file}" sans)" -pointsize 9 -draw "$txt" a0_quarter.pbm
  pnmenlarge 4 a0_quarter.pbm | pamcut -width 13244 -height 18725 > a0.pbm
  ppm2tiff -c g4 -R 400 a0.pbm a0_g4.tif
  rm -f a0_quarter.pbm a0.pbm
fi
touch stamp
