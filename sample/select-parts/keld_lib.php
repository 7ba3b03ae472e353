<?php
// Shared routines of the drawing and check scripts: the command line, the job file, the
// sample catalogue's tables and part shapes, the code check and the result files (the
// drawing itself is in keld_draw.php).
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
