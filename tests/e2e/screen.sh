# shellcheck shell=bash
# Reading the window from a picture of the screen, at the places the window's
# description gives its controls. LEFT and TOP: the window's client area on
# the screen (xwininfo's "Absolute upper-left").
BAR_X=118 BAR_Y=59 BAR_W=365 BAR_H=17
REPAIR_X=282 REPAIR_Y=88 REPAIR_W=118 REPAIR_H=25

# bar_filled_width SHOT LEFT TOP : the filled width of the progress bar:
# along its middle row, the columns from its left end that differ clearly
# from its empty right end.
bar_filled_width() {
    local shot=$1 x=$2 y=$3
    convert "$shot" -crop "$((BAR_W - 6))x1+$((x + BAR_X + 3))+$((y + BAR_Y + BAR_H / 2))" +repage \
        -depth 8 txt:- | awk -F'[(),]' '
        NR > 1 { r[NR - 2] = $6; g[NR - 2] = $7; b[NR - 2] = $8; n = NR - 1 }
        END {
            er = r[n - 1]; eg = g[n - 1]; eb = b[n - 1]; w = 0
            for (i = 0; i < n; i++) {
                d = (r[i] > er ? r[i] - er : er - r[i]) + (g[i] > eg ? g[i] - eg : eg - g[i]) + (b[i] > eb ? b[i] - eb : eb - b[i])
                if (d < 60) break
                w++
            }
            print w
        }'
}

# repair_caption_darkest SHOT LEFT TOP : the darkest grey inside the Repair
# button's caption area: black text when it is enabled, grey when disabled.
repair_caption_darkest() {
    convert "$1" -crop "$((REPAIR_W - 8))x$((REPAIR_H - 10))+$(($2 + REPAIR_X + 4))+$(($3 + REPAIR_Y + 5))" \
        +repage -colorspace Gray -format '%[fx:int(255*minima.intensity)]' info:
}

# window_origin WINDOW : prints the window's LEFT and TOP.
window_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { print x, $NF }'
}
