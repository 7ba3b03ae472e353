<?php
// Shared routines of the drawing and check scripts: the command line, the job file,
// the part rules, the code check, the result files, and the drawing itself (through the
// CAD converter for the PDF, written directly for the DXF).
//
// Errors are reported as "ERR_..." tokens on standard output; the text of a failed
// check goes to the first line of pdf.msg (UTF-8) in the result folder.

const KELD_ROOT_PARENT = __DIR__;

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

// The job file as [section][KEY] => value (UTF-8). Null when it is not an INI file.
function keld_read_job(string $path): ?array
{
    if ($path === '' || !is_file($path)) {
        return null;
    }
    $bytes = file_get_contents($path);
    if ($bytes === false) {
        return null;
    }
    $job = [];
    $section = '';
    foreach (preg_split('/\r\n|\r|\n/', $bytes) as $line) {
        $line = trim($line);
        if ($line === '' || $line[0] === ';') {
            continue;
        }
        if ($line[0] === '[' && substr($line, -1) === ']') {
            $section = strtoupper(substr($line, 1, -1));
            continue;
        }
        $eq = strpos($line, '=');
        if ($eq === false) {
            continue;
        }
        $job[$section][strtoupper(trim(substr($line, 0, $eq)))] = trim(keld_from_cp932(substr($line, $eq + 1)));
    }
    if (!isset($job['CONTROL']) && !isset($job['DATA'])) {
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

function keld_rules(): array
{
    $rules = parse_ini_file(__DIR__ . '/keld_rules.ini', true, INI_SCANNER_RAW);
    return $rules === false ? [] : $rules;
}

function keld_list(array $rule, string $key): array
{
    $v = trim($rule[$key] ?? '');
    return $v === '' ? [] : array_map('trim', explode(',', $v));
}

function keld_range(array $rule, string $letter): array
{
    $r = keld_list($rule, $letter);
    return [(float)($r[0] ?? 0), (float)($r[1] ?? 0)];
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

// Parses and checks a catalogue code against the rules.
// Returns ['type' =>, 'rule' =>, 'first' =>, 'material' =>, 'params' => [letter => value],
// 'error' => token or '', 'message' => text, 'draw' => whether a drawing can still be made].
function keld_check_code(string $code, array $rules, bool $rangeCheck): array
{
    $result = ['type' => '', 'kind' => '', 'rule' => [], 'first' => 0.0, 'material' => '', 'params' => [],
               'error' => '', 'message' => '', 'draw' => false];
    $fail = function (string $token, string $message, bool $draw = false) use (&$result) {
        $result['error'] = $token;
        $result['message'] = $message;
        $result['draw'] = $draw;
        return $result;
    };
    $items = explode('-', strtoupper(trim($code)));
    if (!preg_match('/^([A-Z]+)([0-9.]*)$/', $items[0], $m) || !isset($rules['TYPES'][$m[1]], $rules[$m[1]])) {
        return $fail('ERR_SINACD_PARA', '形状IDが見当たりません：' . $items[0]);
    }
    $type = $m[1];
    $rule = $rules[$type];
    $result['type'] = $type;
    $result['kind'] = $rules['TYPES'][$type];
    $result['rule'] = $rule;
    $first = $rule['FIRST'] ?? '';
    if ($m[2] === '' || !is_numeric($m[2])) {
        return $fail('ERR_PARAMETER', 'パラメータ' . $first . 'がありません：' . $items[0]);
    }
    $result['first'] = (float)$m[2];

    $materials = keld_list($rule, 'MATERIALS');
    if (count($items) < 2 || !in_array($items[1], $materials, true)) {
        return $fail('ERR_PARAMETER', '材質の指定がないか、表記が違います：' . ($items[1] ?? ''));
    }
    $result['material'] = $items[1];

    $required = keld_list($rule, 'PARAMS');
    $optional = keld_list($rule, 'OPTIONS');
    $holes = keld_list($rule, 'HOLES');
    $params = [];
    foreach (array_slice($items, 2) as $item) {
        if (in_array($item, $materials, true)) {
            return $fail('ERR_MATERIAL_RE', '材質が重複しています：' . $item);
        }
        if (!preg_match('/^([A-Z]+)([0-9.]+)$/', $item, $p) || !is_numeric($p[2])) {
            return $fail('ERR_PARAMETER', 'パラメータの表記が違います：' . $item);
        }
        [$all, $letter, $value] = $p;
        if (!in_array($letter, array_merge($required, $optional, $holes), true)) {
            return $fail('ERR_PARAMETER', 'このシリーズにないパラメータです：' . $item);
        }
        if (isset($params[$letter])) {
            return in_array($letter, $holes, true)
                ? $fail('ERR_HOLE_RE', '穴種が重複しています：' . $letter)
                : $fail('ERR_UN_HOLE_PARA_RE', 'パラメータが重複しています：' . $letter);
        }
        $params[$letter] = (float)$value;
    }
    foreach ($required as $letter) {
        if (!isset($params[$letter])) {
            return $fail('ERR_PARAMETER', 'パラメータ' . $letter . 'がありません');
        }
    }
    $result['params'] = $params;

    if ($rangeCheck) {
        $values = [$first => $result['first']] + $params;
        foreach ($values as $letter => $value) {
            [$min, $max] = keld_range($rule, $letter);
            if ($value < $min || $value > $max) {
                return $fail('ERR_PARAOUTOFCATALOG', $letter . keld_num($value) . 'はカタログ範囲（'
                             . keld_num($min) . '～' . keld_num($max) . '）外です', true);
            }
        }
    }

    $edge = (float)($rule['EDGE'] ?? 0);
    if ($result['kind'] === 'plate' && isset($params['H'])
        && $params['H'] + 2 * $edge > min($params['A'], $params['B'])) {
        return $fail('ERR_INTERVENEUNPASS', '穴H' . keld_num($params['H']) . 'が外形と干渉します', true);
    }
    if ($result['kind'] === 'shaft' && isset($params['K']) && $params['K'] + $edge > $params['L']) {
        return $fail('ERR_INTERVENEUNPASS', 'キー溝K' . keld_num($params['K']) . 'が全長と干渉します', true);
    }
    $result['draw'] = true;
    return $result;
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
    if (($check['kind'] ?? '') === 'shaft') {
        $l = $p['L'];
        $d = $check['first'];
        $w = $l;
        $h = $d;
        $lines = [[0, 0, $l, 0], [$l, 0, $l, $d], [$l, $d, 0, $d], [0, $d, 0, 0]];
        if (isset($p['K'])) {
            $k = $p['K'];
            $x0 = ($l - $k) / 2;
            $t = min($d / 4, 5);
            $lines[] = [$x0, $d, $x0, $d - $t];
            $lines[] = [$x0, $d - $t, $x0 + $k, $d - $t];
            $lines[] = [$x0 + $k, $d - $t, $x0 + $k, $d];
            $dims[] = ['K' . keld_num($k), $l / 2, $d + 0.15 * $d + 2];
        }
        $dims[] = ['L' . keld_num($l), $l / 2, -0.15 * $d - 2];
        $dims[] = ['φ' . keld_num($d), -0.1 * $l - 2, $d / 2];
    } else {
        $a = $p['A'];
        $b = $p['B'];
        $w = $a;
        $h = $b;
        $lines = [[0, 0, $a, 0], [$a, 0, $a, $b], [$a, $b, 0, $b], [0, $b, 0, 0]];
        if (isset($p['H'])) {
            $circles[] = [$a / 2, $b / 2, $p['H'] / 2];
            $dims[] = ['φ' . keld_num($p['H']), $a / 2, $b / 2 + $p['H'] / 2 + 0.06 * $b + 1];
        }
        $dims[] = ['A' . keld_num($a), $a / 2, -0.08 * $b - 2];
        $dims[] = ['B' . keld_num($b), -0.1 * $a - 2, $b / 2];
        $dims[] = ['t' . keld_num($check['first']), $a + 0.1 * $a + 2, $b / 2];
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
    $s = keld_cad_line(['OPEN_DATABASE']);
    $s .= keld_cad_line(['PUT_DRAWING_FILE', $root . 'data/template/MFRAME-' . ($size === 'A3' ? 'A3' : 'A4') . '.DP1',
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
        ['品名', trim($d('SINANAME') . ' ' . $d('USER_SINANM'))],
        ['型式', $d('CATALOGNO')],
        ['発注型式', $d('SINACD') . ($d('USER_SINACD') !== '' ? '  部品番号 ' . $d('USER_SINACD') : '')],
        ['材質', $d('ZAISITU') . '  熱処理 ' . $d('NETUSHORI') . '  表面処理 ' . $d('MENSHORI')],
        ['数量', $d('SURYO') . '  重量 ' . $d('WEIGHT') . 'g  部番 ' . $d('BUBAN') . '  ' . $d('VER')],
        ['会社', $d('TOKUNAME') . '  製図 ' . $d('DRAFT') . '  設計 ' . $d('DESIGN') . '  検図 ' . $d('CHECK')],
    ];
    $s .= keld_cad_line(['SET_TEXT_DEFAULT', 'LEFT_CENTER', '0', 'MS_MINCHO', 'OFF', 'OFF', 'OFF', '3', '4',
                         '1.0', '1.0', '90.0']);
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
    $check = keld_check_code(keld_value($job, 'DATA', 'CATALOGNO'), keld_rules(), $rangeCheck);
    if ($check['error'] !== '') {
        keld_fail($resultDir, $check['error'], $check['message']);
        return null;
    }
    return [$job, $resultDir, $check];
}
