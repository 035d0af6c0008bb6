import type { EpgProgramme } from './epg-programme'
import { parseXmltvDate } from './xmltv-date'

/** The parsers' reference in tests: the whole document in a DOM, every programme element visited. */
export function domWalk(text: string): EpgProgramme[] {
  const doc = new DOMParser().parseFromString(text, 'application/xml')
  if (doc.getElementsByTagName('parsererror').length > 0) throw new Error('the reference refused the document')
  const programmes: EpgProgramme[] = []
  for (const element of doc.getElementsByTagName('programme')) {
    const channelId = element.getAttribute('channel')
    const title = element.getElementsByTagName('title')[0]?.textContent?.trim()
    const start = parseXmltvDate(element.getAttribute('start') ?? undefined)
    const stop = parseXmltvDate(element.getAttribute('stop') ?? undefined)
    if (!channelId || !title || Number.isNaN(start) || Number.isNaN(stop)) continue
    const description = element.getElementsByTagName('desc')[0]?.textContent?.trim()
    programmes.push({ channelId, title, start, stop, ...(description ? { description } : {}) })
  }
  return programmes
}
