import { useCallback, useRef, useState, type RefObject } from 'react'
import { parseVttCues, srtToVtt } from '../subtitles/subtitle-parser'

export interface ExternalSubtitleState {
  active: boolean
  label: string | null
  loadFromFile: (file: File) => Promise<void>
  clear: () => void
}

/** A subtitle file shown as an extra text track of the element. */
export function useExternalSubtitle(videoRef: RefObject<HTMLVideoElement | null>): ExternalSubtitleState {
  const [label, setLabel] = useState<string | null>(null)
  const track = useRef<TextTrack | null>(null)

  const clear = useCallback(() => {
    const current = track.current
    if (videoRef.current && current) {
      current.mode = 'disabled'
      // An element cannot drop a text track: it stays in the list, empty.
      for (const cue of Array.from(current.cues ?? [])) current.removeCue(cue)
    }
    track.current = null
    setLabel(null)
  }, [videoRef])

  const loadFromFile = useCallback(
    async (file: File) => {
      const video = videoRef.current
      if (!video) return
      const text = await file.text()
      const cues = parseVttCues(/\.srt$/i.test(file.name) ? srtToVtt(text) : text)
      clear()
      const added = video.addTextTrack('subtitles', file.name, 'en')
      added.mode = 'showing'
      for (const cue of cues) added.addCue(new VTTCue(cue.start, cue.end, cue.text))
      track.current = added
      setLabel(file.name)
    },
    [videoRef, clear],
  )

  return { active: label !== null, label, loadFromFile, clear }
}
