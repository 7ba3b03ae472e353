<?php
// The drawing of the drawing script: the part's outline from its checked code, the R12
// DXF of it, and the CAD script that the CAD converter renders into the drawing PDF with
// its frame and title block.
// The part's outline in millimetres: lines [x1, y1, x2, y2], circles [cx, cy, r], and the
// dimension texts [text, x, y], with the outline's bounding size.
function keld_outline(array $check): array
{
    $p = $check['params'];
    $lines = [];
    $circles = [];
    $dims = [];
    $rect = function (float $x, float $y, float $w, float $h) use (&$lines) {
        array_push($lines, [$x, $y, $x + $w, $y], [$x + $w, $y, $x + $w, $y + $h], [$x + $w, $y + $h, $x, $y + $h],
                   [$x, $y + $h, $x, $y]);
    };
    $type = $check['type'];
    if (isset($p['D'], $p['L']) && !isset($p['A'])) {
        // Shafts and collars in side view: length across, diameter up.
        $d = $p['D'];
        $l = $p['L'];
        if ($type === 'SFS') {
            $rect(0, 0, $l - $p['F'], $d);
            $rect($l - $p['F'], ($d - $p['E']) / 2, $p['F'], $p['E']);
            $dims[] = ['φ' . keld_num($p['E']), $l - $p['F'] / 2, $d + 0.1 * $d + 2];
        } else {
            $rect(0, 0, $l, $d);
        }
        if (isset($p['V'])) {
            $lines[] = [0, ($d - $p['V']) / 2, $l, ($d - $p['V']) / 2];
            $lines[] = [0, ($d + $p['V']) / 2, $l, ($d + $p['V']) / 2];
            $dims[] = ['φ' . keld_num($p['V']), $l + 0.1 * $l + 4, $d / 2 - 0.1 * $d - 2];
        }
        $dims[] = ['L' . keld_num($l), $l / 2, -0.15 * $d - 2];
        $dims[] = ['φ' . keld_num($d), -0.1 * $l - 4, $d / 2];
        $w = $l;
        $h = $d;
    } elseif ($type === 'SPG') {
        $pitch = $p['M'] * $p['Z'];
        $outer = $p['M'] * ($p['Z'] + 2);
        $circles[] = [$outer / 2, $outer / 2, $outer / 2];
        $circles[] = [$outer / 2, $outer / 2, $pitch / 2];
        $dims[] = ['M' . keld_num($p['M']) . ' Z' . keld_num($p['Z']), $outer / 2, -0.1 * $outer - 2];
        $w = $outer;
        $h = $outer;
    } elseif (isset($p['T'], $p['A'], $p['B'], $p['W'])) {
        // L-shaped profile: height A, depth B, thickness T.
        $a = $p['A'];
        $b = $p['B'];
        $t = $p['T'];
        $lines = [[0, 0, $b, 0], [$b, 0, $b, $t], [$b, $t, $t, $t], [$t, $t, $t, $a], [$t, $a, 0, $a], [0, $a, 0, 0]];
        $dims[] = ['B' . keld_num($b), $b / 2, -0.1 * $a - 2];
        $dims[] = ['A' . keld_num($a), -0.1 * $b - 4, $a / 2];
        $dims[] = ['W' . keld_num($p['W']) . ' t' . keld_num($t), $b / 2 + $t, $a / 2];
        $w = $b;
        $h = $a;
    } else {
        // Plates and blocks from above; otherwise the first two dimensions.
        $values = array_values($p);
        $a = $p['A'] ?? ($values[0] ?? 10);
        $b = $p['B'] ?? ($values[1] ?? $a);
        $rect(0, 0, $a, $b);
        if ($type === 'PLH' && isset($p['D'])) {
            $circles[] = [$a / 2, $b / 2, $p['D'] / 2];
            $dims[] = ['φ' . keld_num($p['D']), $a / 2, $b / 2 + $p['D'] / 2 + 0.06 * $b + 1];
        }
        $dims[] = ['A' . keld_num($a), $a / 2, -0.08 * $b - 2];
        $dims[] = ['B' . keld_num($b), -0.1 * $a - 4, $b / 2];
        if (isset($p['T'])) {
            $dims[] = ['t' . keld_num($p['T']), $a + 0.1 * $a + 4, $b / 2];
        }
        $w = $a;
        $h = $b;
    }
    return ['lines' => $lines, 'circles' => $circles, 'dims' => $dims, 'width' => $w, 'height' => $h];
}

// An R12 ASCII DXF of the outline (full size, millimetres).
function keld_dxf(array $outline): string
{
    $out = "0\nSECTION\n2\nHEADER\n9\n\$ACADVER\n1\nAC1009\n9\n\$INSUNITS\n70\n4\n0\nENDSEC\n";
    $out .= "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nOUTLINE\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n";
    $out .= "0\nSECTION\n2\nENTITIES\n";
    foreach ($outline['lines'] as [$x1, $y1, $x2, $y2]) {
        $out .= "0\nLINE\n8\nOUTLINE\n10\n" . keld_num($x1) . "\n20\n" . keld_num($y1) . "\n30\n0\n11\n"
              . keld_num($x2) . "\n21\n" . keld_num($y2) . "\n31\n0\n";
    }
    foreach ($outline['circles'] as [$cx, $cy, $r]) {
        $out .= "0\nCIRCLE\n8\nOUTLINE\n10\n" . keld_num($cx) . "\n20\n" . keld_num($cy) . "\n30\n0\n40\n"
              . keld_num($r) . "\n";
    }
    $out .= "0\nENDSEC\n0\nEOF\n";
    return $out;
}

// One CAD-script field: no TAB, CR or LF inside.
function keld_field(string $s): string
{
    return str_replace(["\t", "\r", "\n"], ' ', $s);
}

function keld_cad_line(array $fields): string
{
    return implode("\t", array_map('keld_field', $fields)) . "\r\n";
}

// The CAD script of the drawing: frame, outline scaled into the drawing area, the
// dimension texts (when asked) and the title block filled from the job.
function keld_drawing_script(array $job, array $check, array $outline, string $pdfPath): string
{
    $size = strtoupper(keld_value($job, 'CONTROL', 'SIZE'));
    [$w, $h] = $size === 'A3' ? [420, 297] : [297, 210];
    $root = dirname(__DIR__) . '/';
    $d = fn(string $k) => keld_value($job, 'DATA', $k);
    // FORMAT "0": the outline without the frame and its title block.
    $framed = keld_value($job, 'CONTROL', 'FORMAT') !== '0';
    $s = keld_cad_line(['OPEN_DATABASE']);
    $s .= !$framed ? '' : keld_cad_line(['PUT_DRAWING_FILE', $root . 'data/template/MFRAME-' . ($size === 'A3' ? 'A3' : 'A4') . '.DP1',
                         '1.0', '0.0', '0.0,0.0']);
    $s .= keld_cad_line(['PUT_SHEET', '0.0,0.0', $w, $h, '1.0']);
    $s .= keld_cad_line(['SET_COLOR', '1']);

    // Drawing area: above the title block, inside the border.
    $ax = 20;
    $ay = 70;
    $aw = $w - 40;
    $ah = $h - 90;
    $scale = min($aw / max($outline['width'], 1), $ah / max($outline['height'], 1)) * 0.7;
    $ox = $ax + ($aw - $outline['width'] * $scale) / 2;
    $oy = $ay + ($ah - $outline['height'] * $scale) / 2;
    $pt = fn($x, $y) => keld_num($ox + $x * $scale) . ',' . keld_num($oy + $y * $scale);
    foreach ($outline['lines'] as [$x1, $y1, $x2, $y2]) {
        $s .= keld_cad_line(['PUT_LINE', $pt($x1, $y1), $pt($x2, $y2)]);
    }
    foreach ($outline['circles'] as [$cx, $cy, $r]) {
        $s .= keld_cad_line(['PUT_CIRCLE', $pt($cx, $cy), keld_num($r * $scale)]);
    }
    if (strtoupper($d('DIMFLG')) !== 'OFF') {
        $s .= keld_cad_line(['SET_TEXT_DEFAULT', 'CENTER_CENTER', '0', 'MS_MINCHO', 'OFF', 'OFF', 'OFF', '4', '4',
                             '1.0', '1.0', '90.0']);
        foreach ($outline['dims'] as [$text, $x, $y]) {
            $s .= keld_cad_line(['PUT_TEXT', $text, $pt($x, $y)]);
        }
    }

    // Title block: six rows of 10 mm at the bottom right, labels in the first column.
    $left = $w - 180;
    $rows = [
        ['品名', trim(($d('SINANAME') !== '' ? $d('SINANAME') : $check['name']) . ' ' . $d('USER_SINANM'))],
        ['型式', $d('CATALOGNO')],
        ['発注型式', $d('SINACD') . ($d('USER_SINACD') !== '' ? '  部品番号 ' . $d('USER_SINACD') : '')],
        ['材質', $d('ZAISITU') . '  熱処理 ' . $d('NETUSHORI') . '  表面処理 ' . $d('MENSHORI')],
        ['数量', $d('SURYO') . '  重量 ' . $d('WEIGHT') . 'g  部番 ' . $d('BUBAN') . '  ' . $d('VER')],
        ['会社', $d('TOKUNAME') . '  製図 ' . $d('DRAFT') . '  設計 ' . $d('DESIGN') . '  検図 ' . $d('CHECK')],
    ];
    $s .= keld_cad_line(['SET_TEXT_DEFAULT', 'LEFT_CENTER', '0', 'MS_MINCHO', 'OFF', 'OFF', 'OFF', '3', '4',
                         '1.0', '1.0', '90.0']);
    if (!$framed) {
        $rows = [];
        $s .= keld_cad_line(['PUT_TEXT', $d('CATALOGNO'), '20,20']);
    }
    foreach ($rows as $i => [$label, $value]) {
        $y = 65 - 10 * $i;
        $s .= keld_cad_line(['PUT_TEXT', $label, keld_num($left + 2) . ',' . keld_num($y)]);
        $s .= keld_cad_line(['PUT_TEXT', $value, keld_num($left + 32) . ',' . keld_num($y)]);
    }
    if ($d('COMMENT') !== '') {
        $s .= keld_cad_line(['PUT_TEXT', '備考 ' . $d('COMMENT'), '20,' . keld_num(75 - 5)]);
    }
    if ($d('KETAOVER') !== '' && $d('KETAOVER') !== $d('SINACD')) {
        $s .= keld_cad_line(['PUT_TEXT', $d('KETAOVER'), '20,' . keld_num(80)]);
    }
    $s .= keld_cad_line(['SET_PDF_PAPER_SIZE', $w, $h, '0.0', '600.0', '1.0']);
    $s .= keld_cad_line(['SET_PDF_ATTRIBUTE', 'Korvel', 'KELD設計図', 'ANGLE', 'partsId']);
    $s .= keld_cad_line(['SAVE_PDF_FILE', $pdfPath]);
    $s .= keld_cad_line(['CLOSE_DATABASE']);
    return keld_to_cp932($s);
}

// Runs the CAD converter on a script; true when the PDF was made.
function keld_convert(string $script, string $pdfPath): bool
{
    $converter = dirname(__DIR__) . '/cadroot/bin/Trasko';
    $scriptPath = dirname($pdfPath) . '/keld' . getmypid() . '.cad';
    if (!keld_write_atomically($scriptPath, $script)) {
        return false;
    }
    $proc = proc_open([$converter, '/t', $scriptPath], [1 => ['file', '/dev/null', 'w'], 2 => STDERR], $pipes);
    $ok = is_resource($proc) && proc_close($proc) === 0 && is_file($pdfPath);
    @unlink($scriptPath);
    return $ok;
}
