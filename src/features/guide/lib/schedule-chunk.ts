import type { EpgProgramme } from './epg-programme'

/**
 * A run of one channel's programmes as stored: the titles and descriptions as one JSON text, the
 * times as one typed array. The database clones a record when it is written and read, and one
 * text and one array clone many times faster than thousands of strings and numbers.
 */
export interface ScheduleChunk {
  /** JSON text of [titles, descriptions]; an empty description means none. */
  texts: string
  /** Each programme's start and stop in turn, epoch ms. */
  times: Float64Array
}

/** A run of one channel's programmes, column by column, as gathered and as the older layouts stored it. */
export interface ScheduleColumns {
  titles: string[]
  starts: number[]
  stops: number[]
  descriptions: string[]
}

/**
 * Throws a TypeError for a programme whose fields are not text and numbers: storing would turn
 * them into something else without a word.
 */
export function checkStorable(title: unknown, description: unknown, start: unknown, stop: unknown): void {
  if (typeof title !== 'string' || typeof description !== 'string')
    throw new TypeError('A programme cannot be stored: its title or description is not text.')
  if (typeof start !== 'number' || typeof stop !== 'number')
    throw new TypeError('A programme cannot be stored: its times are not numbers.')
}

/** The stored form of a run's columns: its titles, descriptions and times (start and stop in turn). */
export const chunkOf = (titles: string[], descriptions: string[], times: Float64Array): ScheduleChunk => ({
  texts: JSON.stringify([titles, descriptions]),
  times,
})

/** The stored form of a run; throws a TypeError for a programme whose fields are not text and numbers. */
export function packChunk({ titles, starts, stops, descriptions }: ScheduleColumns): ScheduleChunk {
  const times = new Float64Array(starts.length * 2)
  for (let index = 0; index < starts.length; index += 1) {
    checkStorable(titles[index], descriptions[index], starts[index], stops[index])
    times[index * 2] = starts[index]
    times[index * 2 + 1] = stops[index]
  }
  return chunkOf(titles, descriptions, times)
}

/** Roughly what a chunk takes in memory and in the database. */
export const chunkSize = (chunk: ScheduleChunk): number => chunk.texts.length + chunk.times.byteLength

/** A channel's programmes from its chunks in storing order; a damaged chunk is left out. */
export function programmesOf(channelId: string, chunks: unknown[]): EpgProgramme[] {
  const programmes: EpgProgramme[] = []
  for (const chunk of chunks) {
    const texts = textsOf(chunk)
    if (!texts) continue
    const [titles, descriptions] = texts
    const times = (chunk as ScheduleChunk).times
    for (let index = 0; index < titles.length; index += 1) {
      const programme: EpgProgramme = {
        channelId,
        title: titles[index],
        start: times[index * 2],
        stop: times[index * 2 + 1],
      }
      if (descriptions[index]) programme.description = descriptions[index]
      programmes.push(programme)
    }
  }
  return programmes
}

/** The titles and descriptions of a sound chunk; undefined for a damaged one. */
function textsOf(value: unknown): [string[], string[]] | undefined {
  if (typeof value !== 'object' || value === null) return undefined
  const { texts, times } = value as Partial<Record<keyof ScheduleChunk, unknown>>
  // Of any realm: a clone may come from another one.
  if (typeof texts !== 'string' || Object.prototype.toString.call(times) !== '[object Float64Array]') return undefined
  let parsed: unknown
  try {
    parsed = JSON.parse(texts)
  } catch {
    return undefined
  }
  if (!Array.isArray(parsed) || parsed.length !== 2) return undefined
  const [titles, descriptions] = parsed as unknown[]
  const column = (list: unknown) =>
    Array.isArray(list) &&
    list.length * 2 === (times as Float64Array).length &&
    list.every((text) => typeof text === 'string')
  return column(titles) && column(descriptions) ? [titles as string[], descriptions as string[]] : undefined
}

/** Whether a stored value is a chunk in the column layout guides were stored in before this one. */
export function isColumns(value: unknown): value is ScheduleColumns {
  if (typeof value !== 'object' || value === null) return false
  const { titles, starts, stops, descriptions } = value as Partial<Record<keyof ScheduleColumns, unknown>>
  if (![titles, starts, stops, descriptions].every(Array.isArray)) return false
  const length = (titles as unknown[]).length
  return (
    [starts, stops, descriptions].every((column) => (column as unknown[]).length === length) &&
    (titles as unknown[]).every((title) => typeof title === 'string') &&
    (descriptions as unknown[]).every((text) => typeof text === 'string') &&
    [starts, stops].every((column) => (column as unknown[]).every((time) => typeof time === 'number'))
  )
}
