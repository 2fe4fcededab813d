#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/wallet_state.h"

namespace zentara::services {

// ExchangePair and ExchangeInfo live beside the wallet state, which carries the live list.

// The two exchanges the program draws candle charts for; used until live data arrives.
const std::vector<ExchangeInfo>& knownExchanges();

// The price service's tickers reply, grouped by market; empty on any failure. Never throws.
std::vector<ExchangeInfo> parseExchangeTickers(const std::string& body);

// The candle request of one pair at `endpoint` (scheme and host of the exchange's market-data
// interface); empty for an exchange without candles.
std::string buildMarketChartUrl(const std::string& endpoint, const std::string& exchangeId, const std::string& base,
                                const std::string& quote, bool daily, int64_t now);
// The same at the exchange's default endpoint.
std::string buildMarketChartUrl(const std::string& exchangeId, const std::string& base, const std::string& quote,
                                bool daily, int64_t now);

// Candles sorted by time; empty for an empty body, another exchange or any failure.
std::vector<ChartBar> parseMarketChartBars(const std::string& exchangeId, const std::string& body);

// A number, or a numeric string (leading blanks skipped, trailing text ignored); else 0.
double jsonToDouble(const nlohmann::json& value);

}  // namespace zentara::services
