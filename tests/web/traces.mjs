// Compares two traces of the same scenario frame by frame: the same frames, each with the same events in
// the same order and the same state, numbers (positions, times, the gauge) within a tolerance. Returns the
// differences as readable lines, at most `limit` of them; none when the traces agree.
export function compareTraces(expected, actual, { tolerance = 1e-4, limit = 20 } = {}) {
  const differences = [];
  const note = (text) => { if (differences.length < limit) differences.push(text); };
  if (expected.length !== actual.length) note(`frames: ${expected.length} expected, ${actual.length} played`);
  const frames = Math.min(expected.length, actual.length);
  for (let i = 0; i < frames && differences.length < limit; ++i) compareValue(expected[i], actual[i], `frame ${i}`, tolerance, note);
  return differences;
}

function compareValue(a, b, where, tolerance, note) {
  if (typeof a === 'number' && typeof b === 'number') {
    if (!(Math.abs(a - b) <= tolerance)) note(`${where}: ${a} expected, ${b} played`);
    return;
  }
  if (Array.isArray(a) || Array.isArray(b)) {
    // Events and other lists: same length, same order.
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) {
      note(`${where}: ${JSON.stringify(a)} expected, ${JSON.stringify(b)} played`);
      return;
    }
    a.forEach((item, i) => compareValue(item, b[i], `${where}[${i}]`, tolerance, note));
    return;
  }
  if (a && b && typeof a === 'object' && typeof b === 'object') {
    for (const key of new Set([...Object.keys(a), ...Object.keys(b)])) {
      if (!(key in a) || !(key in b)) note(`${where}.${key}: only in the ${key in a ? 'expected' : 'played'} trace`);
      else compareValue(a[key], b[key], `${where}.${key}`, tolerance, note);
    }
    return;
  }
  if (a !== b) note(`${where}: ${JSON.stringify(a)} expected, ${JSON.stringify(b)} played`);
}
