// What a careful reader takes from a playlist, written plainly and independently of the
// parser under test: every #EXTINF entry whose stream line is http(s), with the name after
// the first comma outside quotes and the three attributes this program reads.
// Quoted values ("=" then a quote) may hold commas; a stray quote is an ordinary character.
const NAME_AFTER_ATTRIBUTES = /^#EXTINF:(?:[^,"=]|="[^"]*"|=|")*?,(.*)$/

function entryName(extinf) {
  return (NAME_AFTER_ATTRIBUTES.exec(extinf)?.[1] ?? '').trim()
}

function attribute(line, name) {
  const match = new RegExp(`${name}="([^"]*)"`, 'i').exec(line)
  return match && match[1].trim() !== '' ? match[1].trim() : undefined
}

export function expectedEntries(text) {
  const entries = []
  let extinf
  for (const raw of text.replace(/^\uFEFF/, '').split(/\r?\n/)) {
    const line = raw.trim()
    if (line.startsWith('#EXTINF:')) extinf = line
    if (line === '' || line.startsWith('#')) continue
    if (extinf && /^https?:\/\//.test(line)) {
      const name = entryName(extinf)
      if (name !== '') {
        entries.push({ name, url: line, id: attribute(extinf, 'tvg-id'), logo: attribute(extinf, 'tvg-logo'), group: attribute(extinf, 'group-title') })
      }
    }
    extinf = undefined
  }
  return entries
}

// A blank attribute and a missing one both read as none.
function attributeValue(value) {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : undefined
}

/** Same URL and name, and the same three attributes: a wrong or borrowed group, logo or id is wrong. */
function sameEntry(expected, actual) {
  if (!actual || actual.url !== expected.url || actual.name?.trim() !== expected.name) return false
  return ['id', 'logo', 'group'].every((key) => attributeValue(actual[key]) === expected[key])
}

/** Entries of the expected list that the parser produced, matched in order by URL. */
export function countCorrect(expected, actual) {
  const byUrl = new Map()
  for (const entry of actual) {
    if (typeof entry.url !== 'string') continue
    const list = byUrl.get(entry.url) ?? []
    list.push(entry)
    byUrl.set(entry.url, list)
  }
  let correct = 0
  for (const entry of expected) {
    if (sameEntry(entry, byUrl.get(entry.url)?.shift())) correct++
  }
  return correct
}
