<?php
// Shared routines of the drawing and check scripts: the command line, the job file,
// the part rules, the code check, the result files, and the drawing itself (through the
// CAD converter for the PDF, written directly for the DXF).
//
// Errors are reported as "ERR_..." tokens on standard output; the text of a failed
// check goes to the first line of pdf.msg (UTF-8) in the result folder.

// Command-line arguments of the form NAME=value.
function keld_args(array $argv): array
{
    $args = [];
    foreach (array_slice($argv, 1) as $a) {
        $eq = strpos($a, '=');
        if ($eq !== false) {
            $args[strtoupper(substr($a, 0, $eq))] = substr($a, $eq + 1);
        }
    }
    return $args;
}

function keld_from_cp932(string $s): string
{
    $u = @iconv('CP932', 'UTF-8//IGNORE', $s);
    return $u === false ? '' : $u;
}

function keld_to_cp932(string $s): string
{
    $c = @iconv('UTF-8', 'CP932//TRANSLIT', $s);
    return $c === false ? '' : $c;
}

// An INI file in code page 932 as [SECTION][KEY] => value (UTF-8); null when unreadable.
function keld_read_ini(string $path): ?array
{
    if ($path === '' || !is_file($path)) {
        return null;
    }
    $bytes = file_get_contents($path);
    if ($bytes === false) {
        return null;
    }
    $ini = [];
    $section = '';
    foreach (preg_split('/\r\n|\r|\n/', $bytes) as $line) {
        $line = trim($line);
        if ($line === '' || $line[0] === ';') {
            continue;
        }
        if ($line[0] === '[' && substr($line, -1) === ']') {
            $section = strtoupper(substr($line, 1, -1));
            $ini[$section] = $ini[$section] ?? [];
            continue;
        }
        $eq = strpos($line, '=');
        if ($eq === false) {
            continue;
        }
        $ini[$section][strtoupper(trim(substr($line, 0, $eq)))] = trim(keld_from_cp932(substr($line, $eq + 1)));
    }
    return $ini;
}

// The job file; null when it is not an INI job.
function keld_read_job(string $path): ?array
{
    $job = keld_read_ini($path);
    if ($job === null || (!isset($job['CONTROL']) && !isset($job['DATA']))) {
        return null;
    }
    return $job;
}

function keld_value(array $job, string $section, string $key): string
{
    return $job[$section][$key] ?? '';
}

// A key wherever it stands in the job (the console programs read keys of any section).
function keld_any(array $job, string $key): string
{
    foreach (['CONTROL', 'DATA', ''] as $section) {
        if (isset($job[$section][$key])) {
            return $job[$section][$key];
        }
    }
    return '';
}

// The folder the result files go to: the job's TEMP_PATH, else the root's tmp.
function keld_result_dir(array $job): string
{
    $dir = keld_value($job, 'CONTROL', 'TEMP_PATH');
    if ($dir === '' || !is_dir($dir)) {
        $dir = dirname(__DIR__) . '/tmp';
        if (!is_dir($dir)) {
            @mkdir($dir, 0777, true);
        }
    }
    return rtrim($dir, '/');
}

function keld_write_atomically(string $path, string $bytes): bool
{
    $tmp = $path . '.' . getmypid() . '.tmp';
    if (file_put_contents($tmp, $bytes) !== strlen($bytes)) {
        @unlink($tmp);
        return false;
    }
    if (!rename($tmp, $path)) {
        @unlink($tmp);
        return false;
    }
    return true;
}

// Reports a failed check: its token on standard output, its text in pdf.msg.
function keld_fail(string $resultDir, string $token, string $text = ''): void
{
    if ($text !== '') {
        keld_write_atomically($resultDir . '/pdf.msg', $text . "\n");
    }
    echo $token, "\n";
}

// A table of the sample catalogue (folder quarndb of the installation).
function keld_table(string $name): array
{
    return keld_read_ini(dirname(__DIR__) . '/quarndb/' . $name) ?? [];
}

// The parameters of a part shape from select-parts/<folder>/parts_<type>.xml, in order:
// [letter => ['label' =>, 'min' =>, 'max' =>]]; null when the file cannot be read.
function keld_shape(string $folder, string $type): ?array
{
    $path = __DIR__ . '/' . str_replace('\\', '/', $folder) . '/parts_' . $type . '.xml';
    $xml = is_file($path) ? file_get_contents($path) : false;
    if ($xml === false || !preg_match_all('/<param\s+([^>]*)\/>/u', $xml, $m)) {
        return null;
    }
    $params = [];
    foreach ($m[1] as $attributes) {
        preg_match_all('/(\w+)="([^"]*)"/u', $attributes, $a, PREG_SET_ORDER);
        $attr = [];
        foreach ($a as [$all, $name, $value]) {
            $attr[$name] = $value;
        }
        if (!isset($attr['name'], $attr['min'], $attr['max']) || !is_numeric($attr['min']) || !is_numeric($attr['max'])) {
            return null;
        }
        $params[strtoupper($attr['name'])] = ['label' => $attr['label'] ?? '', 'min' => (float)$attr['min'],
                                               'max' => (float)$attr['max']];
    }
    return $params;
}

// Checks the job's fields that every script needs. Returns false after reporting.
function keld_check_job(array $job, string $resultDir, bool $paper): bool
{
    $checks = [];
    if ($paper) {
        $checks[] = ['CONTROL', 'SIZE', 'ERR_PAPRESIZEEMPTY'];
        $checks[] = ['CONTROL', 'COPY', 'ERR_PAPERCOPYEMPTY'];
    }
    $checks[] = ['DATA', 'SINACD', 'ERR_SINACDEMPTY'];
    $checks[] = ['DATA', 'VER', 'ERR_VEREMPTY'];
    $checks[] = ['DATA', 'CATALOGNO', 'ERR_CATALOGEMPTY'];
    $checks[] = ['DATA', 'DIMFLG', 'ERR_DIMFLGEMPTY'];
    foreach ($checks as [$section, $key, $token]) {
        $v = keld_value($job, $section, $key);
        if ($v === '' || $v === '-') {
            keld_fail($resultDir, $token);
            return false;
        }
    }
    return true;
}

// Parses a catalogue code ("PLH-SS400-T10-A100-B50-D10") and checks it against the
// sample catalogue: the type in TB_TYPE_INFO.ini, its shape file, the material in
// TB_NAME_MATERIAL_M.ini, the parameters in the shape's order and ranges, and the
// interference rules of the shape. Returns ['type', 'name', 'material', 'params' =>
// [letter => value], 'error' => token or '', 'message', 'draw' => a drawing can be made].
function keld_check_code(string $code, bool $rangeCheck): array
{
    $result = ['type' => '', 'name' => '', 'material' => '', 'params' => [], 'shape' => [],
               'error' => '', 'message' => '', 'draw' => false];
    $fail = function (string $token, string $message, bool $draw = false) use (&$result) {
        $result['error'] = $token;
        $result['message'] = $message;
        $result['draw'] = $draw;
        return $result;
    };
    // Dulm codes carry a prefix, "@" marks and a trailing "[...]" group.
    $code = strtoupper(trim($code));
    $code = preg_replace(['/^DULM-/', '/@/', '/-\[.*\]$/'], '', $code);
    $items = explode('-', $code);
    $type = $items[0];
    $info = keld_table('TB_TYPE_INFO.ini')['DATA'][$type] ?? null;
    if ($type === '' || $info === null) {
        return $fail('ERR_SINACD_PARA', '形状IDが見当たりません：' . $type);
    }
    $fields = str_getcsv($info);
    $result['type'] = $type;
    $result['name'] = $fields[2] ?? '';
    $shape = keld_shape($fields[1] ?? '', $type);
    if ($shape === null) {
        return $fail('ERR_XMLFILEREADFAILED', '形状ファイルを読めません：' . $type);
    }
    $result['shape'] = $shape;

    $materials = [];
    foreach (array_keys(keld_table('TB_NAME_MATERIAL_M.ini')['DATA'] ?? []) as $key) {
        if (strpos($key, $type . '-') === 0) {
            $materials[] = substr($key, strlen($type) + 1);
        }
    }
    if (!$materials) {
        // A type without its own material list takes every material of the weight table.
        $calc = keld_table('QUARN_CALC_DATA.ini');
        $materials = array_map('strval', array_keys(($calc['MATE'] ?? []) + ($calc['MATE_DUP'] ?? [])));
    }
    if (count($items) < 2 || !in_array($items[1], $materials, true)) {
        return $fail('ERR_PARAMETER', '材質の指定がないか、表記が違います：' . ($items[1] ?? ''));
    }
    $result['material'] = $items[1];

    $letters = array_keys($shape);
    $params = [];
    $lastIndex = -1;
    foreach (array_slice($items, 2) as $item) {
        if (in_array($item, $materials, true)) {
            return $fail('ERR_MATERIAL_RE', '材質が重複しています：' . $item);
        }
        if (!preg_match('/^([A-Z]+)([0-9]+(?:\.[0-9]+)?)$/', $item, $p)) {
            return $fail('ERR_PARAMETER', 'パラメータの表記が違います：' . $item);
        }
        [$all, $letter, $value] = $p;
        $index = array_search($letter, $letters, true);
        if ($index === false) {
            return $fail('ERR_PARAMETER', 'この型式にないパラメータです：' . $item);
        }
        if (isset($params[$letter])) {
            return strpos($shape[$letter]['label'], '穴径') !== false
                ? $fail('ERR_HOLE_RE', '穴種が重複しています：' . $letter)
                : $fail('ERR_UN_HOLE_PARA_RE', 'パラメータが重複しています：' . $letter);
        }
        if ($index < $lastIndex) {
            return $fail('ERR_PARAMETER', 'パラメータの順番が違います：' . $item);
        }
        $lastIndex = $index;
        $params[$letter] = (float)$value;
    }
    foreach ($shape as $letter => $param) {
        if (!isset($params[$letter])) {
            return $fail('ERR_PARAMETER', 'パラメータ' . $letter . '（' . $param['label'] . '）がありません');
        }
    }
    $result['params'] = $params;

    if ($rangeCheck) {
        foreach ($params as $letter => $value) {
            if ($value < $shape[$letter]['min'] || $value > $shape[$letter]['max']) {
                return $fail('ERR_PARAOUTOFCATALOG', $letter . keld_num($value) . 'はカタログ範囲（'
                             . keld_num($shape[$letter]['min']) . '～' . keld_num($shape[$letter]['max'])
                             . '）外です', true);
            }
        }
    }
    $clash = keld_interference($type, $params);
    if ($clash !== '') {
        return $fail('ERR_INTERVENEUNPASS', $clash, true);
    }
    $result['draw'] = true;
    return $result;
}

// The interference rules of the shapes: '' when the features fit, else the reason.
function keld_interference(string $type, array $p): string
{
    $edge = 5.0; // the least wall left beside a hole or a step
    if (isset($p['A'], $p['B'], $p['D']) && $type === 'PLH' && $p['D'] + 2 * $edge > min($p['A'], $p['B'])) {
        return '穴径D' . keld_num($p['D']) . 'が外形と干渉します';
    }
    if ($type === 'SFS' && ($p['E'] >= $p['D'] || $p['F'] >= $p['L'])) {
        return '段部E' . keld_num($p['E']) . '・F' . keld_num($p['F']) . 'が軸と干渉します';
    }
    if ($type === 'SPC' && $p['V'] + 2 > $p['D']) {
        return '内径V' . keld_num($p['V']) . 'が外径と干渉します';
    }
    if (in_array($type, ['PLL', 'BRL', 'BRT'], true) && 2 * $p['T'] >= min($p['A'], $p['B'])) {
        return '板厚T' . keld_num($p['T']) . 'が外形と干渉します';
    }
    return '';
}

function keld_num(float $v): string
{
    $s = rtrim(rtrim(sprintf('%.3f', $v), '0'), '.');
    return $s === '' || $s === '-0' ? '0' : $s;
}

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

// The results file: [CONTROL] PDF and DXF, code page 932.
function keld_write_pdf_name(string $resultDir, string $pdf, string $dxf): bool
{
    $text = "[CONTROL]\r\nPDF=" . $pdf . "\r\nDXF=" . $dxf . "\r\n";
    return keld_write_atomically($resultDir . '/pdf_name.ini', keld_to_cp932($text));
}

// The common head of the check scripts. Returns [job, resultDir, check] or null after
// reporting.
function keld_check_main(array $argv): ?array
{
    $args = keld_args($argv);
    $job = keld_read_job($args['FLAG'] ?? '');
    if ($job === null) {
        echo "ERR_FILEISUNINIFORMAT\n";
        return null;
    }
    $resultDir = keld_result_dir($job);
    @unlink($resultDir . '/pdf.msg');
    if (!keld_check_job($job, $resultDir, false)) {
        return null;
    }
    $rangeCheck = strtoupper(keld_value($job, 'DATA', 'KIKAKUFLG')) !== 'OFF';
    $check = keld_check_code(keld_value($job, 'DATA', 'CATALOGNO'), $rangeCheck);
    if ($check['error'] !== '') {
        keld_fail($resultDir, $check['error'], $check['message']);
        return null;
    }
    return [$job, $resultDir, $check];
}
