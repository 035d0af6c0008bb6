export interface SubtitleCue {
  start: number
  end: number
  text: string
}

const STAMP = String.raw`(\d{2}):(\d{2}):(\d{2})[.,](\d{3})`
export const TIMESTAMP_LINE = new RegExp(`${STAMP}\\s*-->\\s*${STAMP}`)
const SRT_STAMP = /(\d{2}:\d{2}:\d{2}),(\d{3})/g

export function srtToVtt(srt: string): string {
  const text = srt.replace(/\r\n/g, '\n').replace(SRT_STAMP, '$1.$2').trim()
  return `WEBVTT\n\n${text}\n`
}

const seconds = (h: string, m: string, s: string, ms: string) =>
  Number(h) * 3600 + Number(m) * 60 + Number(s) + Number(ms) / 1000

/** The cues of a WebVTT text (or converted SRT) in file order; any other line is skipped. */
export function parseVttCues(vtt: string): SubtitleCue[] {
  const lines = vtt.replace(/\r\n/g, '\n').split('\n')
  const cues: SubtitleCue[] = []
  for (let i = 0; i < lines.length; i++) {
    const timing = TIMESTAMP_LINE.exec(lines[i])
    if (!timing) continue
    const textLines: string[] = []
    while (i + 1 < lines.length && lines[i + 1].trim() !== '') textLines.push(lines[++i])
    const text = textLines.join('\n').trim()
    if (text) {
      cues.push({
        start: seconds(timing[1], timing[2], timing[3], timing[4]),
        end: seconds(timing[5], timing[6], timing[7], timing[8]),
        text,
      })
    }
  }
  return cues
}
