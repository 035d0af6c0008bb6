import type { EpgProgramme } from './epg-programme'

/** What saveProgrammes reads: a list by position, an array or ProgrammeColumns. */
export interface ProgrammeList {
  readonly length: number
  at(index: number): EpgProgramme | undefined
}

/**
 * A parsed guide held column by column until it is stored: a million programmes as a million
 * objects would take several times the memory. Channel ids and titles repeat across a guide, so
 * each distinct one is kept once.
 */
export class ProgrammeColumns implements ProgrammeList {
  length = 0
  private times = new Float64Array(4096)
  private readonly channels: string[] = []
  private readonly titles: string[] = []
  private readonly descriptions = new Map<number, string>()
  private readonly distinct = new Map<string, string>()

  push(programme: EpgProgramme): void {
    if (2 * this.length === this.times.length) {
      const grown = new Float64Array(2 * this.times.length)
      grown.set(this.times)
      this.times = grown
    }
    this.times[2 * this.length] = programme.start
    this.times[2 * this.length + 1] = programme.stop
    this.channels.push(this.once(programme.channelId))
    this.titles.push(this.once(programme.title))
    if (programme.description !== undefined) this.descriptions.set(this.length, programme.description)
    this.length += 1
  }

  at(index: number): EpgProgramme | undefined {
    if (index < 0 || index >= this.length) return undefined
    const channelId = this.channels[index]
    const title = this.titles[index]
    const start = this.times[2 * index]
    const stop = this.times[2 * index + 1]
    const description = this.descriptions.get(index)
    return description === undefined
      ? { channelId, title, start, stop }
      : { channelId, title, start, stop, description }
  }

  private once(text: string): string {
    const known = this.distinct.get(text)
    if (known !== undefined) return known
    this.distinct.set(text, text)
    return text
  }
}
