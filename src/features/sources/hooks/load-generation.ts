/**
 * Which load may still apply its result. Every load takes a ticket; a newer load, Clear, sign-out
 * and a profile switch make older tickets stale and cancel their provider fetch in flight.
 */
export interface LoadTicket {
  readonly generation: number
  readonly signal: AbortSignal
}

let generation = 0
let inFlight: AbortController | undefined

export function startLoad(): LoadTicket {
  inFlight?.abort()
  inFlight = new AbortController()
  generation += 1
  return { generation, signal: inFlight.signal }
}

export function invalidateLoads(): void {
  inFlight?.abort()
  inFlight = undefined
  generation += 1
}

export function isCurrent(ticket: LoadTicket): boolean {
  return ticket.generation === generation
}

// Catalogues have a count of their own: a background refresh of the channel list must not
// throw away a movie list being fetched for the same account, but a new list or Clear must.
let catalogueGeneration = 0

export function catalogueTicket(): number {
  return catalogueGeneration
}

export function invalidateCatalogues(): void {
  catalogueGeneration += 1
}

export function isCatalogueCurrent(ticket: number): boolean {
  return ticket === catalogueGeneration
}
